#include "plots/common/man_page.hpp"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/display.hpp"
#include "platform/setting_table.hpp"
#include "worldwin/graphics_settings.hpp"

namespace plots {

namespace {

// Text as roff prints it: a backslash and a minus written out, and no line read as a request.
std::string Roff(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

// Appended piece by piece rather than summed: GCC 12 draws false overlap warnings
// (-Wrestrict) from sums of literals and strings in an optimised build.
std::string Styled(std::string_view font, std::string_view text) {
  std::string styled = "\\f";
  styled.append(font).append(Roff(text)).append("\\fR");
  return styled;
}
std::string Bold(std::string_view text) { return Styled("B", text); }
std::string Italic(std::string_view text) { return Styled("I", text); }

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper;
}

// "BGI_ADAPTER=vga|ega|ibm8514", the values in bold, a form in italics.
void Assignment(std::ostream& page, const platform::Setting& setting) {
  page << Bold(setting.variable) << "=";
  if (setting.choices.empty()) page << Italic(setting.value);
  for (std::size_t i = 0; i < setting.choices.size(); ++i) page << (i > 0 ? "|" : "") << Bold(setting.choices[i]);
}

// A tagged paragraph: the tag on its line, the text indented below.
void Tagged(std::ostream& page, std::string_view tag, std::string_view text) { page << ".TP\n" << tag << "\n" << Roff(text) << "\n"; }

void Environment(std::ostream& page) {
  page << ".SH ENVIRONMENT\n";
  for (const platform::Setting& setting : worldwin::kSettings) {
    page << ".TP\n";
    Assignment(page, setting);
    page << "\n" << Roff(setting.meaning) << ". ";
    if (setting.fallback.empty()) {
      page << "Unset by default.\n";
    } else {
      page << "Default: " << Bold(setting.fallback) << ".\n";
    }
  }
  page << ".PP\n"
       << Roff("An empty value counts as unset. A bad value is one line on standard error and exit status 1, before "
               "anything is drawn.\n");
  page << ".TP\n" << Bold("DISPLAY") << ", " << Bold("WAYLAND_DISPLAY") << "\n"
       << Roff("The display to open the window on: X11, or Wayland first where WAYLAND_DISPLAY is set. A server that "
               "does not answer within 5 s counts as none.\n");
  page << ".TP\n" << Bold("SDL_VIDEODRIVER") << ", " << Bold("SDL_RENDER_DRIVER") << ", " << Bold("SDL_FRAMEBUFFER_ACCELERATION")
       << "\n" << Roff("SDL's own choices of display and drawing, which the window follows where they are set.\n");
}

void Keys(std::ostream& page) {
  const std::span<const platform::DisplayKey> keys = platform::DisplayKeys();
  page << ".SH KEYS\n"
       << Roff("Any key ends the wait once the screen is finished; a key pressed while the program draws is kept and "
               "ends the wait at once.");
  if (!keys.empty()) {
    page << Roff(" Closing the window counts as a key. In the window these keys are its own: they are never kept and "
                 "never end the wait.");
  }
  page << "\n";
  for (const platform::DisplayKey& key : keys) Tagged(page, Bold(key.keys), std::string(key.action) + ".");
  page << ".PP\n"
       << Roff("Headless, on a terminal, any keystroke ends the wait and is left for the shell; when standard input is "
               "not a terminal, its end or any data on it does.\n");
}

}  // namespace

std::string ManPage(const PlotProgram& program, const ManPageFacts& facts) {
  const std::string_view name = program.name;
  std::ostringstream page;
  page << ".TH " << Upper(name) << " 1 " << facts.date << " \"curveplots " << facts.version << "\" \"User Commands\"\n";
  page << ".SH NAME\n" << Roff(name) << " \\- " << Roff(facts.title) << "\n";
  page << ".SH SYNOPSIS\n" << Bold(name) << "\n.br\n" << Bold(name) << " [" << Bold("--help") << " | " << Bold("--version") << "]\n";
  page << ".SH DESCRIPTION\n" << Roff(program.summary)
       << Roff(", over the world window [-5, 5] x [-5, 5], on a white screen inside a frame with both axes, marks the "
               "screen as finished and waits for a key. It computes exactly as its 16-bit original did: every variable "
               "a 6-byte real, every expression evaluated in 80-bit extended precision and rounded once when it is "
               "stored, so that the picture is the same pixel for pixel on every CPU.\n");
  page << ".PP\n"
       << Roff("With a display it draws in a window, at the largest whole scale that fits the desktop and in the "
               "adapter's pixel proportions (tall pixels sharply scaled), resizable and letterboxed; the title says the "
               "program, the adapter, its mode and whether it is drawing or finished. Without a display, or with "
               "BGI_SNAPSHOT set, it draws headless and writes the screen to a PNG file when it ends.\n");
  page << ".SH OPTIONS\n";
  Tagged(page, Bold("--help"), "Print the settings and the window's keys, and exit.");
  Tagged(page, Bold("--version"), "Print the program's name and version, and exit.");
  Environment(page);
  page << ".SH FILES\n";
  Tagged(page, Roff("The snapshot (BGI_SNAPSHOT) and the trace (WORLDWIN_TRACE)"),
         "are written when the program ends. A regular file is replaced whole: written beside it, then renamed over "
         "it, keeping its mode. A symbolic link stays and the file it names is replaced. Anything else (a FIFO, a "
         "device) is written through. A file that cannot be written is refused before drawing; should writing fail at "
         "the end, or a signal end the program, the earlier file stays as it was and nothing is left behind.");
  Tagged(page, Italic("PROGRAM-ADAPTER-N") + ".png",
         "A screenshot (Ctrl+F5) in the current folder, with the lowest N that no file has: an existing file is never "
         "replaced.");
  Keys(page);
  page << ".SH EXIT STATUS\n";
  Tagged(page, "0", "The screen was drawn and a key ended the wait; or --help or --version was written.");
  Tagged(page, "1",
         "A bad setting, no display to draw on, a file that could not be written, or out of memory: one line on "
         "standard error says which.");
  Tagged(page, "2", "An argument other than --help or --version.");
  page << ".SH SEE ALSO\n";
  for (const std::string_view other : facts.others) page << ".BR " << Roff(other) << " (1),\n";
  page << Roff("and the README in /usr/share/doc/curveplots/.\n");
  return page.str();
}

int WriteManPage(const PlotProgram& program, int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s OUTPUT TITLE VERSION DATE [OTHER_PROGRAM...]\n", argv[0]);
    return 2;
  }
  const std::vector<std::string_view> others(argv + 5, argv + argc);
  std::ofstream out(argv[1], std::ios::binary);
  out << ManPage(program, {argv[2], argv[3], argv[4], others});
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace plots
