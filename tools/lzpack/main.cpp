// lkpack SOURCE DESTINATION_DIRECTORY NAME: stores SOURCE compressed as the compressed form of
// NAME in the directory (the build fills the driver disk with it).
#include "szdd.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: lkpack SOURCE DESTINATION_DIRECTORY NAME\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "lkpack: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string name = argv[3];
  const std::filesystem::path target = std::filesystem::path(argv[2]) / lzpack::CompressedName(name);
  const std::vector<std::uint8_t> packed = lzpack::Compress(bytes, name.empty() ? ' ' : name.back());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
  if (!out) {
    std::cerr << "lkpack: cannot write " << target << "\n";
    return 1;
  }
  return 0;
}
