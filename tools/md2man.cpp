// md2man: turns a program's manual in docs/ (Markdown) into its man page, so
// that the two are one text. Used by the build only.
//
//   md2man MANUAL.md VERSION > PROGRAM.1
//
// Knows the Markdown the manuals use: a "# name — summary" title, "##"/"###"
// headings, paragraphs, "-" and "1." lists, indented blocks, tables, and the
// inline forms `code`, **strong** and [text](link). Exit status 0, or 1 when
// the manual cannot be read or has no title.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Escapes roff's specials in plain text; a character beyond ASCII (UTF-8 in
// the manuals) becomes its \[uXXXX] form, which every groff reads.
std::string escape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
      unsigned code = c & (0x3Fu >> extra);
      for (int k = 0; k < extra && i + 1 < text.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\[u%04X]", code);
      out += buf;
    }
  }
  return out;
}

// Inline Markdown to roff: `code` and **strong** in bold, links as their text.
std::string inline_text(const std::string& md) {
  std::string out;
  for (std::size_t i = 0; i < md.size();) {
    if (md[i] == '`') {
      std::size_t end = md.find('`', i + 1);
      if (end != std::string::npos) {
        out += "\\fB" + escape(md.substr(i + 1, end - i - 1)) + "\\fR";
        i = end + 1;
        continue;
      }
    } else if (md.compare(i, 2, "**") == 0) {
      std::size_t end = md.find("**", i + 2);
      if (end != std::string::npos) {
        out += "\\fB" + inline_text(md.substr(i + 2, end - i - 2)) + "\\fR";
        i = end + 2;
        continue;
      }
    } else if (md[i] == '[') {
      std::size_t close = md.find("](", i);
      std::size_t end = close == std::string::npos ? close : md.find(')', close);
      if (end != std::string::npos && md.find('\n', i) > end) {
        out += inline_text(md.substr(i + 1, close - i - 1));
        i = end + 1;
        continue;
      }
    }
    out += escape(std::string(1, md[i]));
    ++i;
  }
  return out;
}

// A text line for roff: one starting with "." or "'" would be a request.
std::string line_out(const std::string& text) {
  return !text.empty() && (text[0] == '.' || text[0] == '\'') ? "\\&" + text : text;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The cells of a table row "| a | b |" (a "|" inside `code` does not split).
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  bool code = false;
  for (std::size_t i = 1; i < row.size(); ++i) {
    char c = row[i];
    if (c == '`') code = !code;
    if (c == '|' && !code) {
      std::size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
      out.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
      cell.clear();
    } else {
      cell += c;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: md2man MANUAL.md VERSION\n");
    return 1;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "md2man: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  if (lines.empty() || lines[0].rfind("# ", 0) != 0) {
    std::fprintf(stderr, "md2man: %s has no \"# name — summary\" title\n", argv[1]);
    return 1;
  }

  // "# rktext — export games as text" gives the name and the summary.
  const std::string title = lines[0].substr(2);
  const std::string dash = " \xe2\x80\x94 ";  // an em dash between blanks
  const std::size_t at = title.find(dash);
  const std::string name = title.substr(0, at);
  const std::string summary = at == std::string::npos ? "" : title.substr(at + dash.size());

  std::ostringstream out;
  out << ".TH " << upper(name) << " 1 \"\" \"rk " << argv[2] << "\" \"rk manual\"\n";
  out << ".SH NAME\n" << escape(name) << " \\- " << inline_text(summary) << "\n";
  out << ".SH DESCRIPTION\n";

  bool in_table = false, table_header = false, in_block = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const bool indented = l.rfind("    ", 0) == 0;
    if (in_block && !indented) {
      // A blank line inside an indented block stays in it.
      if (l.empty() && i + 1 < lines.size() && lines[i + 1].rfind("    ", 0) == 0) {
        out << "\n";
        continue;
      }
      out << ".fi\n.RE\n";
      in_block = false;
    }
    if (l.empty()) {
      in_table = false;
      continue;
    }
    if (l.rfind("## ", 0) == 0) {
      out << ".SH " << inline_text(l.substr(3)) << "\n";
    } else if (l.rfind("### ", 0) == 0) {
      out << ".SS " << inline_text(l.substr(4)) << "\n";
    } else if (l[0] == '|') {
      if (!in_table) {
        in_table = true;
        table_header = true;
        continue;  // the header row names the columns; the rows say enough
      }
      if (table_header && l.find("---") != std::string::npos) {
        table_header = false;
        continue;
      }
      const std::vector<std::string> row = cells(l);
      if (row.empty()) continue;
      out << ".TP\n" << line_out(inline_text(row[0])) << "\n";
      std::string rest;
      for (std::size_t c = 1; c < row.size(); ++c) rest += (c > 1 ? " \\(em " : "") + row[c];
      out << line_out(inline_text(rest)) << "\n";
    } else if (indented && (i == 1 || lines[i - 1].empty() || in_block)) {
      if (!in_block) out << ".PP\n.RS 4\n.nf\n";
      in_block = true;
      out << line_out(escape(l.substr(4))) << "\n";
    } else if (l.rfind("- ", 0) == 0) {
      out << ".IP \\(bu 2\n" << line_out(inline_text(l.substr(2))) << "\n";
    } else if (l.size() > 3 && l[0] >= '0' && l[0] <= '9' && l.find(". ") < 3) {
      const std::size_t dot = l.find(". ");
      out << ".IP " << l.substr(0, dot + 1) << " 4\n" << line_out(inline_text(l.substr(dot + 2)))
          << "\n";
    } else if (l[0] == ' ') {
      // The continuation of a list item.
      const std::size_t a = l.find_first_not_of(' ');
      out << line_out(inline_text(l.substr(a))) << "\n";
    } else {
      if (i > 0 && (lines[i - 1].empty() || lines[i - 1].rfind("#", 0) == 0)) out << ".PP\n";
      out << line_out(inline_text(l)) << "\n";
    }
  }
  if (in_block) out << ".fi\n.RE\n";
  std::cout << out.str();
  return std::cout.flush() ? 0 : 1;
}
