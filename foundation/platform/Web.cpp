#include "foundation/platform/Web.h"

#include "foundation/platform/SysIO.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/Path.h"

bool Web::OpenWebPage(const char* address) {
  if (!address || address[0] == '\0' || address[0] == '-') return false;
  // The system's 8-bit text is UTF-8 already; the conversion keeps the
  // launcher's contract visible should that change.
  DynamicString<char> utf8;
  if (!DynamicString<char>::T_to_UTF8(DynamicString<char>(address), utf8) || utf8.IsEmpty()) return false;
  // The opener takes documents and folders too, and Execute would start a
  // program: an address that names something on disk is no web page.
  if (SysIO::IsFile(utf8.Text()) || SysIO::IsDir(utf8.Text())) return false;
  return SysIO::Execute(Path<char>(utf8.Text()), DynamicString<char>(), false);
}
