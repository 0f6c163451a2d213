// Prints the MD5 text of a file the way the update check computes it (1024-byte
// reads through Md5HexOfFile), in md5sum's output format, so that the two can be
// timed against each other on the same file:
//   md5_bench FILE
#include <cstdio>
#include <memory>

#include "net/md5.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(argv[1], "rb"), &std::fclose);
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%s  %s\n", verev::ToUtf8(verev::net::Md5HexOfFile(file.get())).c_str(), argv[1]);
  return 0;
}
