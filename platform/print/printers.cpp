#include "printers.h"

#include <win16/kernel.h>

#include <algorithm>
#include <cstring>

namespace platform::print {

const std::vector<Paper>& Papers() {
  static const std::vector<Paper> papers = {
      {DMPAPER_LETTER, "Letter 8 1/2 x 11 in", 2159, 2794},
      {DMPAPER_LEGAL, "Legal 8 1/2 x 14 in", 2159, 3556},
      {DMPAPER_A4, "A4 210 x 297 mm", 2100, 2970},
  };
  return papers;
}

const Paper& PaperOf(short id) {
  for (const Paper& paper : Papers())
    if (paper.id == id) return paper;
  return Papers().front();
}

std::vector<PrinterName> Printers() {
  std::vector<PrinterName> printers{{kPdfFilePrinter, kPdfDriver, kPdfPort}};
  for (std::string& name : ServiceDestinations()) printers.push_back({std::move(name), kServiceDriver, kServicePort});
  return printers;
}

bool PrinterExists(const std::string& device) {
  return device == kPdfFilePrinter || (!device.empty() && ServiceHasDestination(device));
}

PrinterName SplitDeviceLine(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ',') {
      fields.back() += line[i];
      continue;
    }
    fields.emplace_back();
    while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
  }
  fields.resize(3);
  return PrinterName{fields[0], fields[1], fields[2]};
}

PrinterName DefaultPrinter() {
  char line[81];
  GetProfileString("windows", "device", "", line, sizeof line);
  PrinterName named = SplitDeviceLine(line);
  if (!named.device.empty() && named.device != kPdfFilePrinter && PrinterExists(named.device)) return named;
  return PrinterName{kPdfFilePrinter, kPdfDriver, kPdfPort};
}

DEVMODE DefaultDevMode(const std::string& device) {
  DEVMODE mode{};
  std::strncpy(mode.dmDeviceName, device.c_str(), CCHDEVICENAME - 1);
  mode.dmSpecVersion = 0x0300;
  mode.dmSize = sizeof(DEVMODE);
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  mode.dmPaperSize = DMPAPER_LETTER;
  mode.dmCopies = 1;
  mode.dmPrintQuality = kDotsPerInch;
  return mode;
}

}  // namespace platform::print
