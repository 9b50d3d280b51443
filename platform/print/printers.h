// The printers the layer offers and what it knows of each: the PDF file printer and the print
// service's destinations, the paper sizes, and the job hand-over to the print service.
#pragma once

#include <win16/print.h>

#include <string>
#include <vector>

namespace platform::print {

constexpr int kDotsPerInch = 300;
constexpr LPCSTR kPdfDriver = "PDF";
constexpr LPCSTR kPdfPort = "FILE:";
constexpr LPCSTR kServiceDriver = "CUPS";
constexpr LPCSTR kServicePort = "CUPS:";

struct PrinterName {
  std::string device, driver, port;
};

struct Paper {
  short id;
  const char* name;
  int widthMm10, heightMm10;  // tenths of a millimetre, portrait
};
// Letter first: the default.
const std::vector<Paper>& Papers();
const Paper& PaperOf(short id);  // Letter for an unknown id

// "PDF file" first, then the print service's destinations in its order.
std::vector<PrinterName> Printers();
bool PrinterExists(const std::string& device);
// WIN.INI's "device" line of section "windows", split at its commas, when it names a printer
// that is there; else "PDF file".
PrinterName DefaultPrinter();
PrinterName SplitDeviceLine(const std::string& line);

// A device mode with the printer's name, its set-up's paper and orientation (Letter and
// portrait until its driver's set-up chose others) and one copy.
DEVMODE DefaultDevMode(const std::string& device);
// The printer driver's set-up: the set-up form for that printer, whose paper and orientation
// become the printer's own (section <device> of WIN.INI). False after Cancel.
bool RunDriverSetup(HWND owner, const std::string& device);

// Print service side; each answers nothing (empty, false, 0) without a print service.
std::vector<std::string> ServiceDestinations();
bool ServiceHasDestination(const std::string& name);
// The job number, or 0 when the service refused the file.
int SubmitToService(const std::string& destination, const std::string& path, const std::string& title, int copies);

// The "Print To File" box: the name of the PDF file to write, empty after Cancel.
std::string AskOutputFile(const std::string& suggestion);

}  // namespace platform::print
