// The program as a script runs it: keys and entries through a pipe, the whole
// standard output compared with the transcript a user must get.

#include "run_program.hpp"
#include "sections.hpp"
#include "text.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

std::string sp(std::size_t n)
{
    return std::string(n, ' ');
}

// The menu: its head, a line for each section, the line of 'k'.
std::string menu_of_sections()
{
    std::string menu =
        "PROJEKTOWANIE FILTROW BUTTERWORTH'A 18DB/OKT DO ZESPOLOW GLOSNIKOWYCH.\n"
        "zwrotnica " ZW_VERSION " - obliczanie zwrotnic glosnikowych w konsoli tekstowej\n"
        "\n"
        "\n"
        "Uzyte symbole:\n"
        "\n"
        "  fd - dolna czestotliwosc graniczna filtru (-3dB),\n"
        "  fg - gorna czestotliwosc graniczna filtru (-3dB),\n"
        "Robc - rezystancja obciazenia filtru.\n"
        "\n"
        "\n"
        "Obliczenia dla filtru:\n"
        "\n";
    for (const SectionCase& s : sections) {
        menu += s.menu_line + "\n";
    }
    return menu + "k - koniec programu\n";
}
const std::string menu = menu_of_sections();

const std::string header = "Zadane parametry (dla 0 wyjscie):\n\n";
const std::string not_a_number = "Musi byc: liczba, np. 4.7\n";

const std::string lowpass_drawing = sp(44) + "-L1- -L2-\n" + sp(48) + "|    |\n" + sp(39) +
                                    "We =>    C   Robc\n" + sp(48) + "|    |\n\nWynik:\n";
const std::string highpass_drawing = sp(44) + "-C1- -C2-\n" + sp(48) + "|    |\n" + sp(39) +
                                     "We =>    L   Robc\n" + sp(48) + "|    |\n\nWynik:\n";
const std::string bandpass_drawing = sp(44) + "-L1--C1------L3--C3-\n" + sp(52) +
                                     "|  |        |\n" + sp(39) + "We =>       L2 C2       Robc\n" +
                                     sp(52) + "|  |        |\n\nWynik:\n";
const std::string footer = "\n" + std::string(73, '=') + "\n\n";

// One result line: the label ends in column 15, the number starts in 16.
std::string line(const std::string& name, const std::string& value, const std::string& unit)
{
    return sp(14 - name.size() - 2) + name + " = " + value + " " + unit + "\n";
}

std::string lowpass(const std::string& l1, const std::string& c, const std::string& l2)
{
    return lowpass_drawing + line("L1", l1, "mH") + line("C", c, "uF") + line("L2", l2, "mH") +
           footer;
}

const std::string lowpass_1000_8 = lowpass("1.90986", "26.5258", "0.63662");
const std::string highpass_3000_8 = highpass_drawing + line("C1", "4.42097", "uF") +
                                    line("L", "0.31831", "mH") + line("C2", "13.2629", "uF") +
                                    footer;
const std::string bandpass_500_4000_8 = bandpass_drawing + line("L1", "0.545674", "mH") +
                                        line("C1", "23.2101", "uF") + line("L2", "1.67113", "mH") +
                                        line("C2", "7.57881", "uF") + line("L3", "0.181891", "mH") +
                                        line("C3", "69.6303", "uF") + footer;

std::string times(const std::string& s, int n)
{
    std::string all;
    for (int i = 0; i < n; ++i) {
        all += s;
    }
    return all;
}

struct Case {
    const char* what;
    std::string input;
    std::string out;
};

void check(const Case& c, int status = 0, const std::string& err = "")
{
    const Outcome run = run_program(c.input);
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.err, err) << c.what;
    EXPECT_EQ(run.status, status) << c.what;
}

TEST(Session, MenuKeys)
{
    std::string upper_case_keys;
    for (const SectionCase& s : sections) {
        upper_case_keys += static_cast<char>(std::toupper(static_cast<unsigned char>(s.key())));
    }
    const Case cases[] = {
        {"k ends at once", "k", menu},
        {"end of input at the menu ends the program", "", menu},
        {"only the lower-case letters act", upper_case_keys + "Kk",
         times(menu, static_cast<int>(upper_case_keys.size()) + 2)},
        {"other keys redraw the menu", "x\x1b 3\x03\r\n\t\x7f\x80\xff\x01k", times(menu, 13)},
        {"the rest of the input after k is not read", "kd1000 8\n", menu},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

TEST(Session, OneCycleOfEachSection)
{
    const Case cases[] = {
        {"low-pass", "d1000 8\n0\nk",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + lowpass_1000_8 + header + "fg[Hz] = " + menu +
             menu},
        {"high-pass", "g3000\n8\n0 k",
         menu + header + "fd[Hz] = Robc[ohm] = \n" + highpass_3000_8 + header + "fd[Hz] = " + menu +
             menu},
        // No blank line between the last entry and the drawing here.
        {"band-pass", "s500\n4000\n8\n0",
         menu + header + "fd[Hz] = fg[Hz] = Robc[ohm] = " + bandpass_500_4000_8 + header +
             "fd[Hz] = " + menu},
        {"two cycles, the second below the first", "d1000 8 1000 8 0",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + lowpass_1000_8 + header +
             "fg[Hz] = Robc[ohm] = \n" + lowpass_1000_8 + header + "fg[Hz] = " + menu},
        // The line end after each 0 is a key of its own at the menu.
        {"every dialog in turn", "d1000 8 0\ng3000 8 0\ns500 4000 8 0",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + lowpass_1000_8 + header + "fg[Hz] = " + menu +
             menu + header + "fd[Hz] = Robc[ohm] = \n" + highpass_3000_8 + header +
             "fd[Hz] = " + menu + menu + header +
             "fd[Hz] = fg[Hz] = Robc[ohm] = " + bandpass_500_4000_8 + header + "fd[Hz] = " + menu},
        // Each line end of the script's last line is a key of its own at the menu.
        {"a script with CR LF line ends", "s500\r\n-1\r\n4000\r\n8,5\r\n8\r\n0\r\nk",
         menu + header + "fd[Hz] = fg[Hz] = Musi byc: fg>fd\nfg[Hz] = Robc[ohm] = " + not_a_number +
             "Robc[ohm] = " + bandpass_500_4000_8 + header + "fd[Hz] = " + menu + menu + menu},
        {"numbers in any spelling", "d1e3 +8.0 0",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + lowpass_1000_8 + header + "fg[Hz] = " + menu},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

TEST(Session, ZeroLeavesFromEveryPrompt)
{
    const Case cases[] = {
        {"0 at the first prompt", "d0", menu + header + "fg[Hz] = " + menu},
        {"-0, 0.0, 0e5 and 1e-999 are 0", "g-0 s0.0 d0e5 d1e-999",
         menu + header + "fd[Hz] = " + menu + menu + header + "fd[Hz] = " + menu + menu + header +
             "fg[Hz] = " + menu + menu + header + "fg[Hz] = " + menu},
        {"a 0 glued to a key is no 0", "d0k\n0",
         menu + header + "fg[Hz] = " + not_a_number + "fg[Hz] = " + menu},
        {"0 at Robc drops the accepted frequency", "d1000 0",
         menu + header + "fg[Hz] = Robc[ohm] = " + menu},
        {"band-pass: 0 at fg, then at Robc", "s1000 0 s1000 2000 0",
         menu + header + "fd[Hz] = fg[Hz] = " + menu + menu + header +
             "fd[Hz] = fg[Hz] = Robc[ohm] = " + menu},
        {"end of input at a prompt leaves as 0 does", "d1000",
         menu + header + "fg[Hz] = Robc[ohm] = " + menu},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

// What a dialog asks and what it makes of the accepted entries: a cycle that
// enters these values one by one and reports them.
struct Dialog {
    std::string key;
    std::vector<std::string> prompts;
    std::vector<std::string> messages; // for a value out of range, per prompt
    std::vector<std::string> entries;  // accepted, per prompt
    std::string report;                // from the end of the last entry line
};

const Dialog lowpass_dialog = {"d",
                               {"fg[Hz] = ", "Robc[ohm] = "},
                               {"Musi byc: fg>0", "Musi byc: Robc>0"},
                               {"1000", "8"},
                               "\n" + lowpass_1000_8};
const Dialog highpass_dialog = {"g",
                                {"fd[Hz] = ", "Robc[ohm] = "},
                                {"Musi byc: fd>0", "Musi byc: Robc>0"},
                                {"3000", "8"},
                                "\n" + highpass_3000_8};
const Dialog bandpass_dialog = {"s",
                                {"fd[Hz] = ", "fg[Hz] = ", "Robc[ohm] = "},
                                {"Musi byc: fd>0", "Musi byc: fg>fd", "Musi byc: Robc>0"},
                                {"500", "4000", "8"},
                                bandpass_500_4000_8};

// Every prompt of every dialog: a value out of range gets that prompt's message
// on a line of its own and the same prompt again, and the values accepted
// before it stay.
TEST(Session, RejectedEntriesAskTheSamePromptAgain)
{
    const struct {
        const char* what;
        const Dialog& dialog;
        std::vector<std::vector<std::string>> rejected; // per prompt, before its entry
    } cases[] = {
        {"low-pass fg", lowpass_dialog, {{"-5"}, {}}},
        {"low-pass Robc", lowpass_dialog, {{}, {"-8"}}},
        {"low-pass, both in one cycle", lowpass_dialog, {{"-5"}, {"-8"}}},
        {"high-pass fd", highpass_dialog, {{"-3000"}, {}}},
        {"high-pass Robc", highpass_dialog, {{}, {"-8", "-1e-300"}}},
        {"band-pass fd", bandpass_dialog, {{"-1"}, {}, {}}},
        {"band-pass fg at, below and far below fd",
         bandpass_dialog,
         {{}, {"500", "499.99", "-1"}, {}}},
        {"band-pass fd, then fg", bandpass_dialog, {{"-1"}, {"500", "-1"}, {}}},
        {"band-pass Robc", bandpass_dialog, {{}, {}, {"-8"}}},
    };
    for (const auto& c : cases) {
        const Dialog& d = c.dialog;
        std::string input = d.key;
        std::string out = menu + header;
        for (std::size_t i = 0; i < d.prompts.size(); ++i) {
            for (const std::string& entry : c.rejected[i]) {
                input += entry + " ";
                out += d.prompts[i] + d.messages[i] + "\n";
            }
            input += d.entries[i] + " ";
            out += d.prompts[i];
        }
        input += "0";
        out.append(d.report).append(header).append(d.prompts[0]).append(menu);
        check({c.what, input, out});
    }
}

// An entry that is not a whole number is never taken as some other value: the
// rest of its line is dropped and the same prompt asked again.
TEST(Session, EntriesThatAreNotNumbers)
{
    const std::string bad_lines = "abc\n1,5\n4.7uF\n12abc 5\n1e999\n1e5000\n.\n-\n1e\n0x10\ninf\n";
    const std::string rejected = times(not_a_number + "fg[Hz] = ", 11);
    const Case cases[] = {
        {"at the first prompt", "d" + bad_lines + "1000 8 0",
         menu + header + "fg[Hz] = " + rejected + "Robc[ohm] = \n" + lowpass_1000_8 + header +
             "fg[Hz] = " + menu},
        {"accepted values stay", "s500 4000 8,2\n8 0",
         menu + header + "fd[Hz] = fg[Hz] = Robc[ohm] = " + not_a_number +
             "Robc[ohm] = " + bandpass_500_4000_8 + header + "fd[Hz] = " + menu},
        {"a NUL byte",
         std::string("d1\0"
                     "00 8\n1000 8 0",
                     16),
         menu + header + "fg[Hz] = " + not_a_number + "fg[Hz] = Robc[ohm] = \n" + lowpass_1000_8 +
             header + "fg[Hz] = " + menu},
        {"then the input ends", "dabc",
         menu + header + "fg[Hz] = " + not_a_number + "fg[Hz] = " + menu},
        // The line a refused entry drops ends at its line feed: lone CRs do
        // not end it, so 1000 and 8 go with it, and the input ends at the prompt.
        {"lone CRs in the dropped line", "d1,5\r1000\r8\r0\n",
         menu + header + "fg[Hz] = " + not_a_number + "fg[Hz] = " + menu},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

// Entries no one would type: no fixed buffer cuts them short, and every digit
// that matters is kept.
TEST(Session, LongAndOddEntries)
{
    const std::string megabyte(1 << 20, 'x');
    const std::string at_2_5_hz = lowpass("763.944", "10610.3", "254.648");
    const Case cases[] = {
        {"a megabyte of text without a line end, then the input ends", "d" + megabyte,
         menu + header + "fg[Hz] = " + not_a_number + "fg[Hz] = " + menu},
        {"a megabyte of text, then a design", "d" + megabyte + "\n1000 8 0",
         menu + header + "fg[Hz] = " + not_a_number + "fg[Hz] = Robc[ohm] = \n" + lowpass_1000_8 +
             header + "fg[Hz] = " + menu},
        {"a million digits are beyond the range of a double",
         "d" + std::string(1000000, '1') + "\n1000 8 0",
         menu + header + "fg[Hz] = " + not_a_number + "fg[Hz] = Robc[ohm] = \n" + lowpass_1000_8 +
             header + "fg[Hz] = " + menu},
        {"a thousand zeros after the point, made up by the exponent",
         "d0." + std::string(1000, '0') + "25e1001 8 0",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + at_2_5_hz + header + "fg[Hz] = " + menu},
        {"bytes above 127 in an entry", "d1000\xe9 \xff\x80\n1000 8 0",
         menu + header + "fg[Hz] = " + not_a_number + "fg[Hz] = Robc[ohm] = \n" + lowpass_1000_8 +
             header + "fg[Hz] = " + menu},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

// Digits that rest on the exact arithmetic: the grouping of the low-pass L1,
// (3 r) / (4 pi f); an entry beyond the range of a double, which is refused
// and leaves no fault behind for the next design; an exponent too large for
// any integer type, refused like 1e999; entry digits far below the 64-bit
// significand that still decide its rounding; and display values just above
// a power of ten.
TEST(Session, DigitsThatRestOnTheArithmetic)
{
    const Case cases[] = {
        {"L1 of the low-pass keeps its grouping", "d4935 98.68856250937165 0",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + lowpass("4.77409", "0.435717", "1.59137") +
             header + "fg[Hz] = " + menu},
        {"an entry beyond the double range leaves no fault", "g2e308\n3000\n8\n0",
         menu + header + "fd[Hz] = " + not_a_number + "fd[Hz] = Robc[ohm] = \n" + highpass_3000_8 +
             header + "fd[Hz] = " + menu},
        {"an exponent of 2^64 + 3 is beyond the range", "d1e18446744073709551619\n0",
         menu + header + "fg[Hz] = " + not_a_number + "fg[Hz] = " + menu},
        {"the 20th digit of an entry decides its rounding",
         "d73786976294838214661 6.7141028134432819e-16 0",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + lowpass("2.1723e-33", "4.28342", "7.241e-34") +
             header + "fg[Hz] = " + menu},
        {"L2 = 10.0000059 mH shows as 10", "d1000 125.66378 0",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + lowpass("30", "1.68869", "10") + header +
             "fg[Hz] = " + menu},
        // The last digit of the low-pass L2, r / (4 pi f), and of the
        // high-pass L, (3 r) / (8 pi f), depends on those groupings.
        {"L2 of the low-pass keeps its grouping", "d565 62.961623153696962 0",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + lowpass("26.6035", "5.96533", "8.86784") +
             header + "fg[Hz] = " + menu},
        {"L of the high-pass keeps its grouping", "g120 3.296706905905197 0",
         menu + header + "fd[Hz] = Robc[ohm] = \n" + highpass_drawing +
             line("C1", "268.205", "uF") + line("L", "3.27929", "mH") +
             line("C2", "804.616", "uF") + footer + header + "fd[Hz] = " + menu},
        // (2^64 + 1) 5^1139 10^40 / 10^1179 = 2^-1075 + 2^-1139: in the 64-bit
        // significand a halfway point, which rounds to 2^-1075, halfway between
        // 0 and the smallest double, and so to 0, which leaves the dialog. The
        // 40 zeros are digits of the integer part, not below its last digit.
        {"856 digits on a halfway point just above 2^-1075 are 0",
         "d" + times_five("18446744073709551617", 1139) + std::string(40, '0') + "e-1179 8 0",
         menu + header + "fg[Hz] = " + times(menu, 5)},
    };
    for (const Case& c : cases) {
        check(c);
    }
}

// A program that writes without end is stopped once it passes the cap on what
// a test keeps, and the test fails saying so, rather than filling the memory
// until the timeout: here 5,000 redraws of the menu against a cap of 1 MiB.
TEST(Harness, OutputPastTheCapStopsTheProgramAndFailsTheTest)
{
    Outcome run;
    EXPECT_NONFATAL_FAILURE(
        run = run_program(std::string(5000, 'x'), {}, 10000, {}, sigpipe::default_action, 1 << 20),
        "wrote more than 1048576 bytes");
    EXPECT_TRUE(run.over_cap);
    EXPECT_FALSE(run.timed_out);
    EXPECT_LE(run.out.size(), std::size_t{1} << 21);
}

TEST(Session, IgnoresCommandLineArguments)
{
    const Outcome run = run_program("k", {"--help", "-v", "x"});
    EXPECT_EQ(run.out, menu);
    EXPECT_EQ(run.status, 0);
}

// An arithmetic fault ends the program at once: what was written stays, the
// report goes to the error output, and the status is 3.
TEST(SessionFault, ArithmeticFaultsEndTheProgram)
{
    const std::string report = "Floating point error: Overflow.\nAbnormal program termination\n";
    const Case cases[] = {
        {"l1 fits a double, its display value does not", "d1e-300 1e6\nk",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + lowpass_drawing},
        {"the display value of C overflows after the L1 line", "d1e-200 1e-104\nk",
         menu + header + "fg[Hz] = Robc[ohm] = \n" + lowpass_drawing +
             line("L1", "2.38732e+98", "mH")},
        {"l1 itself overflows", "d1e-310 1e300\nk", menu + header + "fg[Hz] = Robc[ohm] = \n"},
        {"band-pass with the smallest load", "s500 4000 5e-324\nk",
         menu + header + "fd[Hz] = fg[Hz] = Robc[ohm] = "},
        // A fault in the last value an element function stores still comes
        // before the drawing.
        {"the high-pass C2 alone overflows", "g1e-300 1e-9\nk",
         menu + header + "fd[Hz] = Robc[ohm] = \n"},
        {"the band-pass C2 alone overflows", "s1 1.0000000001 1e-300\nk",
         menu + header + "fd[Hz] = fg[Hz] = Robc[ohm] = "},
        {"the band-pass C3 alone overflows", "s1e-9 3e-9 1e-300\nk",
         menu + header + "fd[Hz] = fg[Hz] = Robc[ohm] = "},
    };
    for (const Case& c : cases) {
        check(c, 3, report);
    }
}

} // namespace
