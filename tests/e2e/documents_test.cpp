// The documents a user reads describe every section that the program's menu
// offers: a section added to the program and missed in one of them fails here.

#include "run_program.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct MenuSection {
    std::string key;  // the letter that opens its dialog
    std::string line; // its line in the menu, "d - dolnoprzepustowego"
    std::string name; // its Polish name as the documents give it, "dolnoprzepustowy"
};

// The sections as the program's menu offers them: each line "x - word..."
// after the menu's head, but that of k, which ends the program.
std::vector<MenuSection> menu_sections()
{
    const Outcome run = run_program("k");
    EXPECT_EQ(run.status, 0);
    std::vector<MenuSection> found;
    const std::regex section_line("([a-z]) - ([a-z]+)ego\\b.*");
    const std::size_t head_end = run.out.find("Obliczenia dla filtru:");
    if (head_end == std::string::npos) {
        ADD_FAILURE() << "no menu in the output: " << run.out;
        return found;
    }
    std::istringstream menu(run.out.substr(head_end));
    for (std::string line; std::getline(menu, line);) {
        std::smatch m;
        if (line.starts_with("k - ")) {
            break;
        }
        if (!line.empty() && line != "Obliczenia dla filtru:") {
            // A line of another form is a section these names cannot follow:
            // say here how the documents name it.
            EXPECT_TRUE(std::regex_match(line, m, section_line)) << "a menu line: " << line;
            if (!m.empty()) {
                found.push_back({m[1], line, m[2].str() + "y"});
            }
        }
    }
    return found;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each pattern, with {key}, {line} and {name} of a section put in, must be
// found in the document once for every section: where the document lists
// the sections, the section's entry, with its Polish name in it.
struct Document {
    const char* path; // from the top of the source tree
    std::vector<std::string> patterns;
};

std::string fill(std::string pattern, const MenuSection& s)
{
    for (const auto& [field, value] :
         {std::pair{"{key}", s.key}, std::pair{"{line}", s.line}, std::pair{"{name}", s.name}}) {
        for (std::size_t at = pattern.find(field); at != std::string::npos;
             at = pattern.find(field, at)) {
            pattern.replace(at, std::string_view(field).size(), value);
        }
    }
    return pattern;
}

TEST(Documents, DescribeEverySectionOfTheMenu)
{
    const std::vector<MenuSection> sections = menu_sections();
    ASSERT_FALSE(sections.empty()) << "no section found in the menu";
    const Document documents[] = {
        // The table of keys, and the menu as the screen shows it.
        {"README.md", {R"(\n\| `{key}` \| [^|\n]*\(\*{name}\*\))", R"(\n{line}\n)"}},
        // The manual page's list of the menu keys.
        {"docs/zwrotnica.1.in", {R"(\n\.It Cm {key}\n[^\n]*\n\.Pq Em {name} )"}},
        // The Windows texts' lists of the menu keys.
        {"packaging/windows/README.txt", {R"(\n  {key}   [^\n(]*\({name}\))"}},
        {"packaging/windows/zwrotnica.txt", {R"(\n  {key}   [^\n(]*\({name}\))"}},
    };
    for (const Document& d : documents) {
        const std::string text = read_file(std::string(ZW_SOURCE_DIR "/") + d.path);
        for (const MenuSection& s : sections) {
            for (const std::string& pattern : d.patterns) {
                EXPECT_TRUE(std::regex_search(text, std::regex(fill(pattern, s))))
                    << d.path << " does not describe the section " << s.key << " (" << s.name
                    << ") where it lists them: no match for " << fill(pattern, s);
            }
        }
    }
}

} // namespace
