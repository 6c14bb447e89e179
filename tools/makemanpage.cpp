// Build tool: writes the manual page evergleam(1) from sections of the README, so that the two
// never tell different things.
//
//   makemanpage README OUT SOURCE "NAME LINE" "README HEADING=MAN SECTION"...
//
// The README's first paragraph is the description; each README section named is written under
// the manual section given, in the order given. The first code block of a section, if any, is
// the synopsis. Paragraphs, bullet lists, `code` and **bold** are all the Markdown the README uses.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Text of a line made safe for roff: backslashes and hyphens escaped, `code` and **bold** in bold.
std::string roffText(const std::string &line)
{
    std::string out;
    bool bold = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '`' || (c == '*' && i + 1 < line.size() && line[i + 1] == '*')) {
            out += bold ? "\\fR" : "\\fB";
            bold = !bold;
            if (c == '*')
                ++i;
        } else if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (bold)
        out += "\\fR";
    // A line that starts with a dot or a quote would be read as a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

struct Readme
{
    std::vector<std::string> description;
    std::map<std::string, std::vector<std::string>> sections;
};

Readme readReadme(std::istream &in)
{
    Readme readme;
    std::string line, section;
    bool inTitle = true;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            section = line.substr(3);
            inTitle = false;
        } else if (inTitle) {
            if (line.rfind("# ", 0) != 0 && !line.empty())
                readme.description.push_back(line);
            else if (line.empty() && !readme.description.empty())
                inTitle = false;
        } else if (!section.empty()) {
            readme.sections[section].push_back(line);
        }
    }
    return readme;
}

// One README section as roff: the first code block goes to synopsis instead.
std::string roffSection(const std::vector<std::string> &lines, std::string &synopsis)
{
    std::ostringstream out;
    bool inCode = false, startParagraph = true;
    for (const std::string &line : lines) {
        if (line.rfind("```", 0) == 0) {
            inCode = !inCode;
            continue;
        }
        if (inCode) {
            if (synopsis.empty())
                synopsis = roffText(line);
            continue;
        }
        if (line.empty()) {
            startParagraph = true;
            continue;
        }
        if (line.rfind("- ", 0) == 0) {
            out << ".IP \\(bu 2\n" << roffText(line.substr(2)) << '\n';
            startParagraph = false;
            continue;
        }
        if (startParagraph)
            out << ".PP\n";
        out << roffText(trimmed(line)) << '\n';
        startParagraph = false;
    }
    return out.str();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: makemanpage README OUT SOURCE \"NAME LINE\" \"HEADING=SECTION\"...\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read it\n", argv[1]);
        return 1;
    }
    const Readme readme = readReadme(in);
    std::string synopsis;
    std::ostringstream body;
    for (int i = 5; i < argc; ++i) {
        const std::string mapping = argv[i];
        const size_t equals = mapping.find('=');
        const auto section = readme.sections.find(mapping.substr(0, equals));
        if (equals == std::string::npos || section == readme.sections.end()) {
            std::fprintf(stderr, "%s: no section \"%s\"\n", argv[1], mapping.substr(0, equals).c_str());
            return 1;
        }
        body << ".SH " << mapping.substr(equals + 1) << '\n' << roffSection(section->second, synopsis);
    }
    std::ofstream out(argv[2]);
    out << ".TH EVERGLEAM 1 \"\" \"" << argv[3] << "\" \"User Commands\"\n"
        << ".SH NAME\n" << roffText(argv[4]) << '\n'
        << ".SH SYNOPSIS\n" << synopsis << '\n'
        << ".SH DESCRIPTION\n" << roffSection(readme.description, synopsis)
        << body.str();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write it\n", argv[2]);
        return 1;
    }
    return 0;
}
