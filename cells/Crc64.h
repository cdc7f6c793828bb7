#pragma once
// CRC-64/WE: the checksum behind every class key and every stored chunk.
// Width 64, polynomial 0x42F0E1EBA9EA3693, initial value all ones, not
// reflected (most significant bit first), final complement. The CRC of
// "123456789" is 0x62EC59E3F1A4F00A; the CRC of no bytes is 0.

#include <cstddef>
#include <cstdint>
#include <string_view>

// Entry i is the register after shifting byte i through the polynomial.
extern const std::uint64_t Crc64Table[256];

// The running register of a checksum over several pieces: start with
// kCrc64Init, feed every piece in order, and complement at the end
// (Crc64Final). Pieces of 32 bytes or more fold 16 bytes (128 a step on long
// pieces, 256 from 512 bytes on with AVX-512) with carry-less multiplication
// where the processor has it; shorter ones and the tail take one table step
// per 8 bytes (slicing by 8).
inline constexpr std::uint64_t kCrc64Init = ~std::uint64_t{0};
std::uint64_t Crc64Update(std::uint64_t reg, const void* data, std::size_t len);
inline constexpr std::uint64_t Crc64Final(std::uint64_t reg) { return ~reg; }

// The checksum of one buffer.
inline std::uint64_t Crc64(const void* data, std::size_t len) {
  return Crc64Final(Crc64Update(kCrc64Init, data, len));
}

// Bit by bit, usable at compile time: class keys are written as
// `constexpr auto key = Crc64Const("HCell");`.
constexpr std::uint64_t Crc64Const(std::string_view text) {
  std::uint64_t reg = kCrc64Init;
  for (char c : text) {
    reg ^= std::uint64_t(static_cast<unsigned char>(c)) << 56;
    for (int bit = 0; bit < 8; ++bit)
      reg = (reg & (std::uint64_t{1} << 63)) ? (reg << 1) ^ 0x42F0E1EBA9EA3693ull : reg << 1;
  }
  return ~reg;
}
