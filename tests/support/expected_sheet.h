// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The exported sheet as the built-in spreadsheet's dump (and the reader of
// written files) words it, built from the rows a test expects.

#include <string>
#include <utility>
#include <vector>

namespace plataora::test {

inline std::string headingBlock(const std::string& acronym)
{
    std::string out = "sheet \"" + acronym
        + "\"\n"
          "column A: width=10 halign=center\n"
          "column B: width=5 halign=center\n"
          "column C: width=8 halign=center\n"
          "column D: width=30 halign=left\n"
          "column E: width=8 halign=center\n"
          "column F: width=10 halign=right numfmt=\"#0.00\"\n"
          "column G: width=10 halign=right numfmt=\"#0.00\"\n";
    const char* headings[] = {"Depart.",   "Nr. Post",   "Den. Post", "NUME Prenume",
                              "Grad did.", "Norma did.", "Ore conv."};
    const char* aligns[] = {"center", "center", "center", "left", "center", "right", "right"};
    for (int i = 0; i < 7; ++i) {
        out += std::string(1, char('A' + i)) + "1: text \"" + headings[i] + "\" halign=" + aligns[i]
            + " valign=center wrap bold border-bottom=continuous fill=#D5FBCE"
            + (i >= 5 ? " numfmt=\"#0.00\"" : "") + "\n";
    }
    return out;
}

inline std::string cellText(const std::string& text)
{
    if (text.empty())
        return "blank";
    return "text \"" + text + "\"";
}

inline std::string dataRow(int row, const std::string& acronym, const std::string& post,
                           const std::string& postName, const std::string& name, const std::string& grade,
                           const std::string& hours)
{
    const std::string r = std::to_string(row);
    std::string out;
    if (!acronym.empty())
        out += "A" + r + ": " + cellText(acronym) + " halign=center\n";
    out += "B" + r + ": number " + post + " halign=center\n";
    out += "C" + r + ": " + cellText(postName) + " halign=center\n";
    if (!name.empty())
        out += "D" + r + ": " + cellText(name) + " halign=left\n";
    if (!grade.empty())
        out += "E" + r + ": " + cellText(grade) + " halign=center\n";
    out += "G" + r + ": number " + hours + " halign=right numfmt=\"#0.00\"\n";
    return out;
}

inline std::string totalsRow(int row, const std::string& acronym, const std::string& name,
                             const std::string& grade, const std::string& norm, int from, int to,
                             const std::string& sum)
{
    const std::string r = std::to_string(row);
    const std::string style = " bold border-bottom=continuous fill=#C8FFFF";
    // A group without rows (an empty summary) has a plain 0 for its total.
    const std::string total = from <= to
        ? "formula \"=SUM(G" + std::to_string(from) + ":G" + std::to_string(to) + ")\" = " + sum
        : "number 0";
    return "A" + r + ": " + cellText(acronym) + " halign=center" + style + "\n" + "B" + r
        + ": blank halign=center" + style + "\n" + "C" + r + ": text \"Total\" halign=center" + style + "\n"
        + "D" + r + ": " + cellText(name) + " halign=left" + style + "\n" + "E" + r + ": " + cellText(grade)
        + " halign=center" + style + "\n" + "F" + r + ": " + (norm.empty() ? "blank" : "number " + norm)
        + " halign=right" + style + " numfmt=\"#0.00\"\n" + "G" + r + ": " + total + " halign=right" + style
        + " numfmt=\"#0.00\"\n";
}

/// The sheet of onePositionEach(persons) (tests/export/export_fixture.h), acronym FIESC, no norms.
inline std::string sheetOfOnePositionEach(int persons)
{
    std::string expected = headingBlock("FIESC");
    for (int i = 0; i < persons; ++i) {
        const std::string name = "POP" + std::string{char('A' + i / 26 % 26), char('A' + i % 26)} + " Ana";
        expected += dataRow(2 + 2 * i, "FIESC", "7", "P", name, "Lect.", "1")
            + totalsRow(3 + 2 * i, "FIESC", name, "Lect.", "", 2 + 2 * i, 2 + 2 * i, "1");
    }
    return expected;
}

/// The sheet the export of the reference fixture (insertReferenceFixture)
/// writes, in each of the two orders the engine may give one position's rows.
/// With `sharpSPair`, the fixture also holds "Weiss Anna" (2.5 hours) and
/// "Weiß Anna" (1.5 hours) on position 101, which keep a group each.
inline std::vector<std::string> referenceExportSheets(const std::string& F, bool sharpSPair = false)
{
    const std::string before = headingBlock(F) + dataRow(2, F, "101", "Prof.", "MARIN Ana", "Conf.", "1.25")
        + dataRow(3, F, "102", "Lect.", "MARIN Ana", "Lect.", "2")
        + totalsRow(4, F, "MARIN Ana", "Lect.", "14", 2, 3, "3.25")
        + dataRow(5, F, "102", "Lect.", "O'BRIEN Sean", "Asist.", "5")
        + totalsRow(6, F, "O'BRIEN Sean", "Asist.", "12", 5, 5, "5");
    std::string after = totalsRow(9, F, "POPESCU Ion", "Prof.", "14.5", 7, 8, "9.5");
    int row = 10;
    if (sharpSPair) {
        after += dataRow(10, F, "101", "Prof.", "WEISS Anna", "Asist.", "2.5")
            + totalsRow(11, F, "WEISS Anna", "Asist.", "", 10, 10, "2.5")
            + dataRow(12, F, "101", "Prof.", "WEIß Anna", "Asist.", "1.5")
            + totalsRow(13, F, "WEIß Anna", "Asist.", "", 12, 12, "1.5");
        row = 14;
    }
    after += dataRow(row, F, "102", "Lect.", "IONESCU maria", "Lect.", "6")
        + totalsRow(row + 1, F, "IONESCU maria", "Lect.", "", row, row, "6")
        + dataRow(row + 2, F, "101", "Prof.", "ȘTEFĂNESCU Dan Ioan", "", "8")
        + totalsRow(row + 3, F, "ȘTEFĂNESCU Dan Ioan", "", "", row + 2, row + 2, "8");
    // One position fed by two departments gives two rows whose order the
    // engine chooses.
    const std::string popescuA = dataRow(7, F, "101", "Prof.", "POPESCU Ion", "Prof.", "6.5")
        + dataRow(8, F, "101", "Prof.", "POPESCU Ion", "Prof.", "3");
    const std::string popescuB = dataRow(7, F, "101", "Prof.", "POPESCU Ion", "Prof.", "3")
        + dataRow(8, F, "101", "Prof.", "POPESCU Ion", "Prof.", "6.5");
    return {before + popescuA + after, before + popescuB + after};
}

} // namespace plataora::test
