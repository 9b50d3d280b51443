/*
 * Answers which printers exist and which paper and orientation each starts with, from a fixed
 * paper table, the print service and WIN.INI. Set-up choices travel through the profile:
 * RunDriverSetup writes them under the chosen printer's section, and the next DefaultDevMode for
 * that printer reads them back. Ids read from there pass through PaperOf, so a stale or odd number
 * still ends in a paper from the table.
 */
#include "printers.h"

#include <win16/kernel.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace platform::print {

const std::vector<Paper>& Papers() {
  // Built on the first call and constant afterwards, so the references PaperOf hands out stay
  // valid. PaperOf falls back to the first entry, so the table must not be empty.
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
  // Starts with one empty field, so an empty line still has a device, an empty one. Blanks after a
  // comma are skipped: "PDF file, PDF, FILE:" and "PDF file,PDF,FILE:" split alike.
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ',') {
      fields.back() += line[i];
      continue;
    }
    fields.emplace_back();
    while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
  }
  // Pads a short line with empty fields and cuts extra ones, so the three indexes below exist.
  fields.resize(3);
  return PrinterName{fields[0], fields[1], fields[2]};
}

PrinterName DefaultPrinter() {
  char line[81];
  GetProfileString("windows", "device", "", line, sizeof line);
  PrinterName named = SplitDeviceLine(line);
  // A line naming the PDF printer falls through, so its driver and port come from the constants,
  // whatever the line says.
  if (!named.device.empty() && named.device != kPdfFilePrinter && PrinterExists(named.device)) return named;
  return PrinterName{kPdfFilePrinter, kPdfDriver, kPdfPort};
}

DEVMODE DefaultDevMode(const std::string& device) {
  DEVMODE mode{};
  // Copies one character less than the field holds; the zeroed structure supplies the final null
  // for a long name.
  std::strncpy(mode.dmDeviceName, device.c_str(), CCHDEVICENAME - 1);
  mode.dmSpecVersion = 0x0300;
  mode.dmSize = sizeof(DEVMODE);
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  mode.dmOrientation = GetProfileInt(device.c_str(), "Orientation", DMORIENT_PORTRAIT) == DMORIENT_LANDSCAPE
                           ? DMORIENT_LANDSCAPE
                           : DMORIENT_PORTRAIT;
  mode.dmPaperSize = PaperOf(static_cast<short>(GetProfileInt(device.c_str(), "PaperSize", DMPAPER_LETTER))).id;
  mode.dmCopies = 1;
  mode.dmPrintQuality = kDotsPerInch;
  return mode;
}

bool RunDriverSetup(HWND owner, const std::string& device) {
  if (!PrinterExists(device)) return false;
  const bool service = device != kPdfFilePrinter;
  const PrinterName name{device, service ? kServiceDriver : kPdfDriver, service ? kServicePort : kPdfPort};
  const std::size_t size = sizeof(DEVNAMES) + name.driver.size() + name.device.size() + name.port.size() + 3;
  PRINTDLG pd{sizeof(PRINTDLG), owner, 0, GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size), 0, PD_PRINTSETUP, 0, 0, 0, 0, 1, 0};
  auto* names = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
  names->wDeviceOffset = sizeof(DEVNAMES);
  std::memcpy(reinterpret_cast<char*>(names) + sizeof(DEVNAMES), device.c_str(), device.size() + 1);
  GlobalUnlock(pd.hDevNames);
  const bool chosen = PrintDlg(&pd);
  if (chosen) {
    const auto* chosenNames = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
    // The user may have picked another printer in the form, so the settings go under the name read
    // back.
    const std::string chosenDevice = reinterpret_cast<const char*>(chosenNames) + chosenNames->wDeviceOffset;
    GlobalUnlock(pd.hDevNames);
    const auto* mode = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    WriteProfileString(chosenDevice.c_str(), "PaperSize", std::to_string(mode->dmPaperSize).c_str());
    WriteProfileString(chosenDevice.c_str(), "Orientation", std::to_string(mode->dmOrientation).c_str());
    GlobalUnlock(pd.hDevMode);
  }
  GlobalFree(pd.hDevNames);
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  return chosen;
}

}  // namespace platform::print
