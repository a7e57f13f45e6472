// qzx_postlink: makes the linker's i386 bundle one that Mac OS X 10.4 loads, and prepares the
// compiler's objects for that linker.
//
//   qzx_postlink --object FILE.o     rewrites the object's non-lazy pointers in place
//   qzx_postlink INPUT OUTPUT        writes the classic form of the bundle INPUT to OUTPUT
//
// Any input it does not understand stops it with a message and exit status 1; OUTPUT is then
// not written.
#include <filesystem>
#include <iostream>
#include <string>

#include "classic.h"
#include "object_pointers.h"

int main(int argc, char **argv) {
  using namespace postlink;
  std::string mode = argc > 1 ? argv[1] : "";
  if (argc != 3 || (mode.rfind("--", 0) == 0 && mode != "--object")) {
    std::cerr << "usage: qzx_postlink --object FILE.o | qzx_postlink INPUT OUTPUT\n";
    return 2;
  }
  const std::string input = mode == "--object" ? argv[2] : argv[1];
  try {
    Image image = ParseImage(ReadFile(input));
    if (mode == "--object") {
      BindObjectPointers(image);
      WriteFile(input, image.bytes);
    } else {
      ConvertToClassic(image);
      WriteFile(argv[2], image.bytes);
      // An executable, as the Mac's linker leaves it.
      std::filesystem::permissions(argv[2], std::filesystem::perms(0755));
    }
  } catch (const std::exception &error) {
    std::cerr << "qzx_postlink: " << input << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
