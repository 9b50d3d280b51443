// Printer device contexts and the document and page functions. A page is drawn by the layer's
// GDI with the same pixel rules as the screen, onto a page-sized surface at 300 dots per inch;
// EndPage lays that page into a PDF document through Cairo. The PDF file printer keeps the
// document; a print service destination gets it handed over as a job when the document ends.
// Over each page's picture lies its text as text, all but transparent, so that the document's
// words can be searched, copied and read back.
#include "printers.h"

#include "gdi/surface.h"

#include <win16/gdi.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::print {

namespace {

std::atomic<int> nextJob{1};

int DotsOf(int mm10) { return static_cast<int>((mm10 * static_cast<long long>(kDotsPerInch) + 127) / 254); }

class Printer : public gdi::Device {
 public:
  Printer(std::string device, const DEVMODE& mode) : device_(std::move(device)), mode_(mode) {
    const Paper& paper = PaperOf(mode.dmPaperSize);
    const bool landscape = mode.dmOrientation == DMORIENT_LANDSCAPE;
    widthMm10_ = landscape ? paper.heightMm10 : paper.widthMm10;
    heightMm10_ = landscape ? paper.widthMm10 : paper.heightMm10;
  }
  ~Printer() override {
    Abort();
    for (auto& [file, face] : faces_) cairo_font_face_destroy(face);
  }

  int Caps(int index) const override {
    switch (index) {
      case HORZRES: return DotsOf(widthMm10_);
      case VERTRES: return DotsOf(heightMm10_);
      case HORZSIZE: return widthMm10_ / 10;
      case VERTSIZE: return heightMm10_ / 10;
      case LOGPIXELSX:
      case LOGPIXELSY: return kDotsPerInch;
      case BITSPIXEL: return 24;
      case PLANES: return 1;
      case NUMCOLORS: return 256;
      default: return 0;
    }
  }

  void Text(POINT baseline, const std::string& latin1, const std::string& file, int em, int width) override {
    if (inPage_ && em > 0) texts_.push_back(PageText{baseline, Utf8Of(latin1), file, em, width});
  }

  void SetAbortProc(LPABORTPROC proc) { abort_ = proc; }

  int StartDoc(const DOCINFO& info) {
    if (pdf_) return SP_ERROR;
    title_ = info.lpszDocName ? info.lpszDocName : "";
    submit_ = !info.lpszOutput && device_ != kPdfFilePrinter;
    if (info.lpszOutput) path_ = info.lpszOutput;
    else if (submit_) path_ = TemporaryPath();
    else path_ = AskOutputFile(Suggestion(title_));
    if (path_.empty()) return SP_ERROR;
    pdf_ = cairo_pdf_surface_create(path_.c_str(), widthMm10_ * 72.0 / 254, heightMm10_ * 72.0 / 254);
    if (cairo_surface_status(pdf_) != CAIRO_STATUS_SUCCESS) {
      Drop();
      return SP_ERROR;
    }
    cairo_pdf_surface_set_metadata(pdf_, CAIRO_PDF_METADATA_TITLE, title_.c_str());
    cairo_pdf_surface_set_metadata(pdf_, CAIRO_PDF_METADATA_CREATOR, "Linkora");
    job_ = nextJob++;
    return job_;
  }

  int StartPage(gdi::Surface& page) {
    if (!pdf_ || inPage_) return SP_ERROR;
    std::fill(page.pixels.begin(), page.pixels.end(), 0xFFFFFFu);
    texts_.clear();
    inPage_ = true;
    return 1;
  }

  int EndPage(HDC hdc, gdi::Surface& page) {
    if (!pdf_ || !inPage_) return SP_ERROR;
    inPage_ = false;
    if (abort_ && !abort_(hdc, 0)) return SP_USERABORT;
    return LayPage(page) ? 1 : SP_OUTOFDISK;
  }

  int EndDoc(HDC hdc, gdi::Surface& page) {
    if (!pdf_) return SP_ERROR;
    if (inPage_ && EndPage(hdc, page) < 0) {
      Abort();
      return SP_ERROR;
    }
    cairo_surface_finish(pdf_);
    const bool written = cairo_surface_status(pdf_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf_);
    pdf_ = nullptr;
    if (!written) {
      Drop();
      return SP_OUTOFDISK;
    }
    if (!submit_) return job_;
    const int copies = (mode_.dmFields & DM_COPIES) ? mode_.dmCopies : 1;
    const bool taken = SubmitToService(device_, path_, title_, copies) > 0;
    Drop();
    return taken ? job_ : SP_ERROR;
  }

  int AbortDoc() {
    if (!pdf_) return SP_ERROR;
    Abort();
    return 1;
  }

 private:
  struct PageText {
    POINT baseline;
    std::string utf8, file;
    int em, width;
  };

  static std::string Utf8Of(const std::string& latin1) {
    std::string utf8;
    for (unsigned char c : latin1) {
      if (c < 0x80) {
        utf8 += static_cast<char>(c < ' ' ? ' ' : c);
      } else {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return utf8;
  }

  // The font file's face for Cairo, made once per printer; null when the file cannot be read.
  cairo_font_face_t* FaceOf(const std::string& file) {
    auto found = faces_.find(file);
    if (found != faces_.end()) return found->second;
    static FT_Library library = [] {
      FT_Library made = nullptr;
      return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    FT_Face ft = nullptr;
    cairo_font_face_t* face = nullptr;
    if (library && !file.empty() && FT_New_Face(library, file.c_str(), 0, &ft) == 0) {
      face = cairo_ft_font_face_create_for_ft_face(ft, 0);
      static cairo_user_data_key_t key;
      // The FreeType face lives as long as Cairo keeps the font face.
      cairo_font_face_set_user_data(face, &key, ft, [](void* data) { FT_Done_Face(static_cast<FT_Face>(data)); });
    }
    faces_[file] = face;
    return face;
  }

  // Each run in its font and size, stretched to the width its pixels took; the lowest ink
  // that is still drawn leaves the picture as it is.
  void LayText(cairo_t* cr) {
    cairo_set_source_rgba(cr, 0, 0, 0, 1.0 / 255);
    for (const PageText& t : texts_) {
      cairo_font_face_t* face = FaceOf(t.file);
      if (!face) continue;
      cairo_save(cr);
      cairo_set_font_face(cr, face);
      cairo_set_font_size(cr, t.em);
      cairo_text_extents_t extents;
      cairo_text_extents(cr, t.utf8.c_str(), &extents);
      cairo_move_to(cr, t.baseline.x, t.baseline.y);
      if (extents.x_advance > 0 && t.width > 0) cairo_scale(cr, t.width / extents.x_advance, 1);
      cairo_show_text(cr, t.utf8.c_str());
      cairo_restore(cr);
    }
    texts_.clear();
  }

  static std::string TemporaryPath() {
    std::string pattern = (std::filesystem::temp_directory_path() / "linkora-print-XXXXXX.pdf").string();
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return {};
    close(fd);
    return pattern;
  }

  // The document's name as a file name in the current directory.
  static std::string Suggestion(const std::string& title) {
    std::string name;
    for (char c : title) name += (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < ' ') ? '_' : c;
    if (name.empty()) name = "print";
    return name + ".pdf";
  }

  bool LayPage(gdi::Surface& page) {
    cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(page.pixels.data()),
                                                                 CAIRO_FORMAT_RGB24, page.width, page.height,
                                                                 page.width * 4);
    cairo_t* cr = cairo_create(pdf_);
    cairo_scale(cr, 72.0 / kDotsPerInch, 72.0 / kDotsPerInch);
    cairo_set_source_surface(cr, image, 0, 0);
    // Device pixels stay sharp on paper: no smoothing between them.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    LayText(cr);
    cairo_show_page(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return ok;
  }

  // Ends an open document without a trace: the partial file goes.
  void Abort() {
    if (!pdf_) return;
    cairo_surface_finish(pdf_);
    cairo_surface_destroy(pdf_);
    pdf_ = nullptr;
    inPage_ = false;
    Drop();
  }

  void Drop() {
    if (pdf_) {
      cairo_surface_destroy(pdf_);
      pdf_ = nullptr;
    }
    if (!path_.empty()) std::remove(path_.c_str());
    path_.clear();
  }

  std::string device_;
  DEVMODE mode_;
  int widthMm10_ = 0, heightMm10_ = 0;
  LPABORTPROC abort_ = nullptr;
  cairo_surface_t* pdf_ = nullptr;
  bool inPage_ = false;
  bool submit_ = false;
  std::string path_, title_;
  std::vector<PageText> texts_;
  std::map<std::string, cairo_font_face_t*> faces_;
  int job_ = 0;
};

std::shared_ptr<Printer> PrinterOf(HDC hdc) { return std::dynamic_pointer_cast<Printer>(gdi::DeviceOfDC(hdc)); }

}  // namespace

}  // namespace platform::print

using platform::print::PrinterOf;

HDC CreateDC(LPCSTR, LPCSTR device, LPCSTR, const DEVMODE* initData) {
  if (!device || !platform::print::PrinterExists(device)) return 0;
  const DEVMODE mode = initData ? *initData : platform::print::DefaultDevMode(device);
  auto printer = std::make_shared<platform::print::Printer>(device, mode);
  auto page = platform::gdi::MakeSurface(printer->Caps(HORZRES), printer->Caps(VERTRES));
  return platform::gdi::CreateDeviceDC(std::move(page), std::move(printer));
}

int SetAbortProc(HDC hdc, LPABORTPROC proc) {
  auto printer = PrinterOf(hdc);
  if (!printer) return SP_ERROR;
  printer->SetAbortProc(proc);
  return 1;
}

int StartDoc(HDC hdc, const DOCINFO* info) {
  auto printer = PrinterOf(hdc);
  return printer && info ? printer->StartDoc(*info) : SP_ERROR;
}

int StartPage(HDC hdc) {
  auto printer = PrinterOf(hdc);
  return printer ? printer->StartPage(*platform::gdi::SurfaceOfDC(hdc)) : SP_ERROR;
}

int EndPage(HDC hdc) {
  auto printer = PrinterOf(hdc);
  return printer ? printer->EndPage(hdc, *platform::gdi::SurfaceOfDC(hdc)) : SP_ERROR;
}

int EndDoc(HDC hdc) {
  auto printer = PrinterOf(hdc);
  return printer ? printer->EndDoc(hdc, *platform::gdi::SurfaceOfDC(hdc)) : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  auto printer = PrinterOf(hdc);
  return printer ? printer->AbortDoc() : SP_ERROR;
}
