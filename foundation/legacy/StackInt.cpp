/*
 * Builds, edits, flattens and frees rings of ints. Both create functions make a first node and add
 * the rest through includeStackInt, whose insertion before the first node amounts to appending.
 * Each node is its own heap block, so a pointer to a node stays valid until that node is deleted
 * or its ring freed.
 */
#include "foundation/legacy/StackInt.h"

#include <cstddef>
#include <cstdlib>

namespace {

st_StackInt* NewNode(int value) {
  auto* node = static_cast<st_StackInt*>(std::calloc(1, sizeof(st_StackInt)));
  if (!node) return nullptr;
  node->value = value;
  node->next = node;
  node->prev = node;
  return node;
}

// Nodes from node round to it again. A link that is null ends the walk, so a
// ring broken by a caller is not followed into nowhere.
int RingSize(const st_StackInt* node) {
  int size = 0;
  const st_StackInt* p = node;
  do {
    ++size;
    p = p->next;
  } while (p && p != node);
  return size;
}

}  // namespace

st_StackInt* createStackInt(const int* values, int n) {
  if (n <= 0 || !values) return nullptr;
  st_StackInt* first = NewNode(values[0]);
  for (int i = 1; i < n && first; ++i) includeStackInt(first, values[i]);
  return first;
}

st_StackInt* createStackInt123(int n) {
  if (n <= 0) return nullptr;
  st_StackInt* first = NewNode(0);
  for (int i = 1; i < n && first; ++i) includeStackInt(first, i);
  return first;
}

st_StackInt* includeStackInt(st_StackInt* node, int value) {
  if (!node) return nullptr;
  st_StackInt* add = NewNode(value);
  if (!add) return nullptr;
  // In a ring of one, before is node itself, so the two writes below turn both of its links to the
  // new node.
  st_StackInt* before = node->prev;
  add->prev = before;
  add->next = node;
  before->next = add;
  node->prev = add;
  return add;
}

void deleteStackInt(st_StackInt* node) {
  if (!node) return;
  if (node->next != node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
  }
  std::free(node);
}

void freeStackInt(st_StackInt* node) {
  if (!node) return;
  // The loop below stops at null, not at the start, because comparing with node would mean
  // following links back into freed memory.
  if (node->prev) node->prev->next = nullptr;  // break the ring behind the start
  while (node) {
    st_StackInt* next = node->next;
    std::free(node);
    node = next;
  }
}

int* releaseStackInt(st_StackInt* node, int* buffer, int* n) {
  if (!node) {
    if (n) *n = 0;
    return buffer;
  }
  const int size = RingSize(node);
  const int room = n ? *n : 0;
  // Replacing the buffer calls free on it, so a non-null buffer must come from malloc or calloc
  // whenever it may be too small.
  if (size > room || !buffer) {
    std::free(buffer);
    buffer = static_cast<int*>(std::calloc(static_cast<std::size_t>(size) + 16, sizeof(int)));
    if (!buffer) {
      if (n) *n = 0;
      return nullptr;
    }
  }
  const st_StackInt* p = node;
  for (int i = 0; i < size; ++i, p = p->next) buffer[i] = p->value;
  if (n) *n = size;
  return buffer;
}
