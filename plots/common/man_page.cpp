#include "plots/common/man_page.hpp"

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/devices/display.hpp"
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

std::string Bold(std::string_view text) { return "\\fB" + Roff(text) + "\\fR"; }
std::string Italic(std::string_view text) { return "\\fI" + Roff(text) + "\\fR"; }

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper;
}

// "BGI_ADAPTER=vga|ega|ibm8514", the values in bold, a form in italics.
std::string Assignment(const platform::Setting& setting) {
  std::string values;
  if (setting.choices.empty()) {
    values = Italic(setting.value);
  } else {
    for (const std::string_view choice : setting.choices) values += (values.empty() ? "" : "|") + Bold(choice);
  }
  return Bold(setting.variable) + "=" + values;
}

std::string Environment() {
  std::string section = ".SH ENVIRONMENT\n";
  for (const platform::Setting& setting : worldwin::kSettings) {
    section += ".TP\n" + Assignment(setting) + "\n" + Roff(setting.meaning) + ". ";
    section += setting.fallback.empty() ? std::string("Unset by default.") : "Default: " + Bold(setting.fallback) + ".";
    section += "\n";
  }
  section += ".PP\n" + Roff("An empty value counts as unset. A bad value is one line on standard error and exit status 1, "
                            "before anything is drawn.\n");
  section += ".TP\n" + Bold("DISPLAY") + ", " + Bold("WAYLAND_DISPLAY") + "\n" +
             Roff("The display to open the window on: X11, or Wayland first where WAYLAND_DISPLAY is set. "
                  "A server that does not answer within 5 s counts as none.\n");
  section += ".TP\n" + Bold("SDL_VIDEODRIVER") + ", " + Bold("SDL_RENDER_DRIVER") + ", " + Bold("SDL_FRAMEBUFFER_ACCELERATION") +
             "\n" + Roff("SDL's own choices of display and drawing, which the window follows where they are set.\n");
  return section;
}

std::string Keys() {
  std::string section = ".SH KEYS\n" +
                        Roff("Any key ends the wait once the screen is finished; a key pressed while the program draws is "
                             "kept and ends the wait at once. Closing the window counts as a key.");
  const std::span<const platform::DisplayKey> keys = platform::DisplayKeys();
  if (!keys.empty()) section += Roff(" In the window these keys are its own: they are never kept and never end the wait.");
  section += "\n";
  for (const platform::DisplayKey& key : keys) section += ".TP\n" + Bold(key.keys) + "\n" + Roff(key.action) + ".\n";
  section += ".PP\n" + Roff("Headless, on a terminal, any keystroke ends the wait and is left for the shell; when standard "
                            "input is not a terminal, its end or any data on it does.\n");
  return section;
}

}  // namespace

std::string ManPage(const PlotProgram& program, const ManPageFacts& facts) {
  const std::string name = program.name;
  std::string page = ".TH " + Upper(name) + " 1 " + std::string(facts.date) + " \"curveplots " + std::string(facts.version) +
                     "\" \"User Commands\"\n";
  page += ".SH NAME\n" + Roff(name) + " \\- " + Roff(facts.title) + "\n";
  page += ".SH SYNOPSIS\n" + Bold(name) + "\n.br\n" + Bold(name) + " [" + Bold("--help") + " | " + Bold("--version") + "]\n";
  page += ".SH DESCRIPTION\n" + Roff(std::string(program.summary) +
                                     ", over the world window [-5, 5] x [-5, 5], on a white screen inside a frame with both "
                                     "axes, marks the screen as finished and waits for a key. It computes exactly as its "
                                     "16-bit original did: every variable a 6-byte real, every expression evaluated in "
                                     "80-bit extended precision and rounded once when it is stored, so that the picture "
                                     "is the same pixel for pixel on every CPU.\n");
  page += ".PP\n" + Roff("With a display it draws in a window, at the largest whole scale that fits the desktop and in the "
                         "adapter's pixel proportions (tall pixels sharply scaled), resizable and letterboxed; the title "
                         "says the program, the adapter, its mode and whether it is drawing or finished. Without a "
                         "display, or with BGI_SNAPSHOT set, it draws headless and writes the screen to a PNG file when it "
                         "ends.\n");
  page += ".SH OPTIONS\n.TP\n" + Bold("--help") + "\n" + Roff("Print the settings and the window's keys, and exit.\n") +
          ".TP\n" + Bold("--version") + "\n" + Roff("Print the program's name and version, and exit.\n");
  page += Environment();
  page += ".SH FILES\n.TP\n" + Roff("The snapshot (BGI_SNAPSHOT) and the trace (WORLDWIN_TRACE)\n") +
          Roff("are written when the program ends. A regular file is replaced whole: written beside it, then renamed "
               "over it, keeping its mode. A symbolic link stays and the file it names is replaced. Anything else (a "
               "FIFO, a device) is written through. A file that cannot be written is refused before drawing; should "
               "writing fail at the end, or a signal end the program, the earlier file stays as it was and nothing is "
               "left behind.\n") +
          ".TP\n" + Italic("PROGRAM-ADAPTER-N") + Roff(".png\n") +
          Roff("A screenshot (Ctrl+F5) in the current folder, with the lowest N that no file has: an existing file is "
               "never replaced.\n");
  page += Keys();
  page += ".SH EXIT STATUS\n.TP\n0\n" + Roff("The screen was drawn and a key ended the wait; or --help or --version was written.\n") +
          ".TP\n1\n" + Roff("A bad setting, no display to draw on, a file that could not be written, or out of memory: one "
                             "line on standard error says which.\n") +
          ".TP\n2\n" + Roff("An argument other than --help or --version.\n");
  page += ".SH SEE ALSO\n";
  for (const std::string_view other : facts.others) page += ".BR " + Roff(other) + " (1),\n";
  page += Roff("and the README in /usr/share/doc/curveplots/.\n");
  return page;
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
