#pragma once

// The exported sheet as the built-in spreadsheet's dump (and the reader of
// written files) words it, built from the rows a test expects.

#include <string>
#include <utility>
#include <vector>

namespace plataora::test {

inline std::string headingBlock(const std::string& acronym)
{
    std::string out = "sheet \"" + acronym + "\"\n"
        "column A: width=10 halign=center\n"
        "column B: width=5 halign=center\n"
        "column C: width=8 halign=center\n"
        "column D: width=30 halign=left\n"
        "column E: width=8 halign=center\n"
        "column F: width=10 halign=right numfmt=\"#0.00\"\n"
        "column G: width=10 halign=right numfmt=\"#0.00\"\n";
    const char* headings[] = {"Depart.", "Nr. Post", "Den. Post", "NUME Prenume", "Grad did.",
                              "Norma did.", "Ore conv."};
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
    // The spreadsheet keeps a range with its corners in order, as Excel does.
    if (from > to)
        std::swap(from, to);
    return "A" + r + ": " + cellText(acronym) + " halign=center" + style + "\n"
        + "B" + r + ": blank halign=center" + style + "\n"
        + "C" + r + ": text \"Total\" halign=center" + style + "\n"
        + "D" + r + ": " + cellText(name) + " halign=left" + style + "\n"
        + "E" + r + ": " + cellText(grade) + " halign=center" + style + "\n"
        + "F" + r + ": " + (norm.empty() ? "blank" : "number " + norm) + " halign=right" + style
        + " numfmt=\"#0.00\"\n"
        + "G" + r + ": formula \"=SUM(G" + std::to_string(from) + ":G" + std::to_string(to)
        + ")\" = " + sum + " halign=right" + style + " numfmt=\"#0.00\"\n";
}

/// The sheet the export of the reference fixture (insertReferenceFixture)
/// writes, in each of the two orders the engine may give one position's rows.
inline std::vector<std::string> referenceExportSheets(const std::string& F)
{
    const std::string before = headingBlock(F)
        + dataRow(2, F, "101", "Prof.", "MARIN Ana", "Conf.", "1.25")
        + dataRow(3, F, "102", "Lect.", "MARIN Ana", "Lect.", "2")
        + totalsRow(4, F, "MARIN Ana", "Lect.", "14", 2, 3, "3.25")
        + dataRow(5, F, "102", "Lect.", "O'BRIEN Sean", "Asist.", "5")
        + totalsRow(6, F, "O'BRIEN Sean", "Asist.", "12", 5, 5, "5");
    const std::string after = totalsRow(9, F, "POPESCU Ion", "Prof.", "14.5", 7, 8, "9.5")
        + dataRow(10, F, "102", "Lect.", "IONESCU maria", "Lect.", "6")
        + totalsRow(11, F, "IONESCU maria", "Lect.", "", 10, 10, "6")
        + dataRow(12, F, "101", "Prof.", "ȘTEFĂNESCU Dan Ioan", "", "8")
        + totalsRow(13, F, "ȘTEFĂNESCU Dan Ioan", "", "", 12, 12, "8");
    // One position fed by two departments gives two rows whose order the
    // engine chooses.
    const std::string popescuA = dataRow(7, F, "101", "Prof.", "POPESCU Ion", "Prof.", "6.5")
        + dataRow(8, F, "101", "Prof.", "POPESCU Ion", "Prof.", "3");
    const std::string popescuB = dataRow(7, F, "101", "Prof.", "POPESCU Ion", "Prof.", "3")
        + dataRow(8, F, "101", "Prof.", "POPESCU Ion", "Prof.", "6.5");
    return {before + popescuA + after, before + popescuB + after};
}

} // namespace plataora::test
