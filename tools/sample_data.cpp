// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sample_data.h"

#include "common/error.h"
#include "tools/sample_random.h"
#include "tools/sample_schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace plataora::sample {

namespace {

// ---- vocabulary -------------------------------------------------------------------

constexpr std::array surnames{
    "Popescu",        "Ionescu",    "Popa",      "Pop",        "Radu",
    "Dumitru",        "Stan",       "Stoica",    "Gheorghe",   "Matei",
    "Ciobanu",        "Rusu",       "Munteanu",  "Lungu",      "Moldovan",
    "Constantinescu", "Marin",      "Tudor",     "Dobre",      "Barbu",
    "Nistor",         "Florea",     "Ene",       "Dinu",       "Georgescu",
    "Stoian",         "Cristea",    "Toma",      "Ilie",       "Oprea",
    "Neagu",          "Zamfir",     "Preda",     "Voicu",      "Cazacu",
    "Manole",         "Enache",     "Mocanu",    "Anghel",     "Dragomir",
    "Lazăr",          "Bălan",      "Mihăilă",   "Stănescu",   "Ștefănescu",
    "Răducanu",       "Tănase",     "Mureșan",   "Dumitrașcu", "Gheorghiță",
    "Țurcanu",        "Vâlcu",      "Sârbu",     "Pîrvu",      "Cîrstea",
    "Mărgineanu",     "Căpraru",    "Filipescu", "Grigoraș",   "Nițu",
    "Bucur",          "Costache",   "Avram",     "Roman",      "Istrate",
    "Sandu",          "Pană",       "Cojocaru",  "Tătaru",     "Husar",
    "Rădulescu",      "Iordache",   "Chiriac",   "Pavel",      "Vasilescu",
    "Ursu",           "Dăscălescu", "Lupu",      "Petrescu",   "Niculescu",
    "Crăciun",        "Căldăraru",  "Andrieș",   "Șerban",     "Boțan",
    "Hâncu",          "Vîlcea",     "Brânzei",   "Țăranu",     "Coțofană",
    "Olteanu",
};

// Kept apart from the women's names so that givenPart can draw both halves of a double name from
// one list.
constexpr std::array menNames{
    "Ion",    "Andrei",   "Mihai", "Ștefan",   "Cătălin", "Răzvan", "Tudor",  "Alexandru", "Bogdan", "Florin",
    "Iulian", "Ovidiu",   "Radu",  "Vlad",     "Ionuț",   "Dănuț",  "Adrian", "Cosmin",    "Dragoș", "Horia",
    "Lucian", "Octavian", "Sorin", "Valentin", "Marius",  "Costel", "Cezar",  "Cornel",    "Iosif",
};

constexpr std::array womenNames{
    "Maria",    "Ioana",    "Ana",     "Elena",  "Irina",   "Cristina", "Doina",  "Gabriela", "Laura",
    "Mădălina", "Nicoleta", "Petruța", "Simona", "Teodora", "Aurelia",  "Bianca", "Alina",    "Daniela",
    "Georgeta", "Ileana",   "Mirela",  "Paula",  "Viorica", "Oana",     "Ramona", "Sânziana", "Luminița",
};

// Foreign staff keep their own spelling, apostrophe included.
constexpr std::array foreignNames{
    "O'Connor Liam",
    "D'Amico Luca",
    "Dell'Orto Giulia",
    "O'Neill Mary",
};

// One surname for each Romanian letter the names must show.
constexpr std::array diacriticSurnames{"Bălan", "Vâlcu", "Cîrstea", "Mureșan", "Țurcanu"};

// A department is known elsewhere by its index in the table below, so the order of the rows
// decides which departments a small sample uses. The subjects are split at '|' by Vocabulary.
struct DepartmentText {
    const char* name;
    const char* subjects; // '|' between subjects
};

// The first five are one faculty: the demo database uses only those.
constexpr std::array departmentTexts{
    DepartmentText{"Calculatoare",
                   "Programarea calculatoarelor|Structuri de date și algoritmi|Sisteme de operare|"
                   "Baze de date|Rețele de calculatoare|Proiectarea compilatoarelor|Ingineria programării"},
    DepartmentText{"Automatică și Informatică Aplicată",
                   "Teoria sistemelor|Ingineria reglării automate|Identificarea sistemelor|"
                   "Conducerea proceselor|Sisteme încorporate|Robotică"},
    DepartmentText{"Matematică",
                   "Analiză matematică|Algebră liniară|Geometrie analitică și diferențială|"
                   "Matematici speciale|Probabilități și statistică|Metode numerice"},
    DepartmentText{"Fizică", "Fizică|Fizica corpului solid|Optică și fotonică|Electricitate și magnetism"},
    DepartmentText{"Limbi Străine", "Limba engleză|Limba franceză|Limba germană|Comunicare profesională"},
    DepartmentText{"Electronică Aplicată",
                   "Dispozitive electronice|Circuite integrate analogice|Electronică digitală|"
                   "Prelucrarea semnalelor"},
    DepartmentText{"Telecomunicații", "Transmisiuni de date|Comunicații mobile|Teoria informației"},
    DepartmentText{"Electrotehnică", "Bazele electrotehnicii|Mașini electrice|Măsurări electrice"},
    DepartmentText{"Mecanică și Rezistența Materialelor", "Mecanică|Rezistența materialelor|Desen tehnic"},
    DepartmentText{"Științe Economice", "Economie|Management|Marketing|Contabilitate"},
    DepartmentText{"Educație Fizică și Sport", "Educație fizică|Sport opțional"},
    DepartmentText{"Chimie", "Chimie generală|Chimie organică|Știința materialelor"},
};

// The weights in the table below add up to 100 and so read as percentages. A master section limits
// the year of study to 1 or 2, and an English one raises the conventional hours by a quarter.
struct SectionText {
    const char* name;
    int weight;
    bool master;
    bool english;
};

constexpr std::array sectionTexts{
    SectionText{"CTI", 25, false, false},         SectionText{"CTI-engl", 8, false, true},
    SectionText{"AIA", 15, false, false},         SectionText{"IS", 12, false, false},
    SectionText{"ETTI", 12, false, false},        SectionText{"EA", 8, false, false},
    SectionText{"Mecatronică", 8, false, false},  SectionText{"Master SIA", 6, true, false},
    SectionText{"Master Rețele", 6, true, false},
};

// The values serve as indexes into gradeTexts and the titular weights, and as the rank by which
// positions are sorted. Asociat has to stay after the five titular grades, because a weighted draw
// over those five is cast straight to Grade.
enum Grade { Prof, Conf, Lect, Asist, Prep, Asociat, GradeCount };

// Same order as Grade, since the titles are looked up by its value.
constexpr std::array gradeTexts{"Prof.", "Conf.", "Lect.", "Asist.", "Prep.", "Cadru asociat"};

// ---- model --------------------------------------------------------------------------

struct Person {
    // Numbered from 1001 upwards by makePersons; 0 is left free to mean nobody in the position and
    // entry rows.
    int legom = 0;
    QString nume;
    Grade grade = Lect;
    // Writes a null title while grade keeps its value, so the person's positions are still made
    // from a real grade.
    bool functdidNull = false;
    int department = 0;
};

// The order matters: distributeEntries uses these values as indexes into its counts and shares.
enum class Cover { Norm, Hourly, Vacant, CatchAll };

// One row of posturi, together with what is needed to make its entries. The numbers legpost and
// numarpost are given after sorting, and entries is filled by distributeEntries.
struct Position {
    int legpost = 0;
    int numarpost = 0;
    int denpost = Lect; // a Grade, shown as its text
    bool norm = false; // 'NB' rather than 'PO'
    int holder = -1; // person index, -1 when vacant
    // Read when there is no holder: true writes a null legtit, false writes 0.
    bool holderNull = false;
    int department = 0;
    // Holds no department twice, and starts with the position's own.
    std::vector<int> departments; // where its hours are taught
    Cover cover = Cover::Hourly;
    // Place in the order of creation, the last tie-break when positions are sorted.
    int created = 0;
    std::int64_t entries = 0;
};

struct Sizes {
    int persons;
    std::int64_t entries;
    int departments;
};

// Outside the demo there is about one person for 50 entries and one department for 40 persons,
// both within limits. 20000 entries give 400 persons and 10 departments. A negative entry count is
// treated as 0.
Sizes sizesFor(const SampleOptions& options)
{
    if (options.demo)
        return {40, 400, 5};
    const std::int64_t entries = std::max<std::int64_t>(options.entries, 0);
    // The floor of 12 is needed by makePersons, which takes seven different people for the grades
    // and eight for the special names without checking that they exist.
    const int persons = static_cast<int>(std::max<std::int64_t>(12, (entries + 25) / 50));
    // At least the five departments of the first faculty, and never more than there are texts for,
    // because department numbers index departmentTexts.
    const int departments = std::clamp(persons / 40, 5, static_cast<int>(departmentTexts.size()));
    return {persons, entries, departments};
}

template <typename Array>
QString pickText(Random& random, const Array& items)
{
    // The list must not be empty. Its texts are UTF-8, so they have to be decoded as such to keep
    // the Romanian letters.
    return QString::fromUtf8(items[static_cast<std::size_t>(random.below(items.size()))]);
}

// One or two given names, both a man's or both a woman's.
QString givenPart(Random& random)
{
    const bool man = random.chance(0.5);
    QString given = man ? pickText(random, menNames) : pickText(random, womenNames);
    if (random.chance(0.25)) {
        const QString second = man ? pickText(random, menNames) : pickText(random, womenNames);
        // When the second draw repeats the first, the person keeps a single name instead of a
        // doubled one.
        if (second != given)
            given += (random.chance(0.5) ? u'-' : u' ') + second;
    }
    return given;
}

QString randomName(Random& random)
{
    // About one name in 250 is foreign; those are whole names and skip both the given name and the
    // lower-case step.
    if (random.chance(0.004))
        return pickText(random, foreignNames);
    QString name = pickText(random, surnames) + u' ' + givenPart(random);
    // Some records were typed without capitals.
    if (random.chance(0.03))
        name = name.toLower();
    return name;
}

// Draws everybody at random first, then overwrites a few people picked through a shuffled index
// list, so that the rare cases occur in a small sample too. It needs at least eight persons.
std::vector<Person> makePersons(Random& random, const Sizes& sizes)
{
    const int count = sizes.persons;
    std::vector<Person> persons(static_cast<std::size_t>(count));
    // Percentages for Prof, Conf, Lect, Asist and Prep, in the order of Grade. Associates are
    // drawn separately, one person in ten.
    static constexpr std::array<int, 5> titularWeights{15, 20, 30, 28, 7};
    for (int i = 0; i < count; ++i) {
        Person& p = persons[static_cast<std::size_t>(i)];
        p.legom = 1001 + i;
        p.department = static_cast<int>(random.below(static_cast<std::uint64_t>(sizes.departments)));
        p.grade = random.chance(0.10) ? Asociat : static_cast<Grade>(random.weighted(titularWeights));
        p.functdidNull = p.grade != Asociat && random.chance(0.03);
        p.nume = randomName(random);
    }

    // Whatever the seed, every grade, an associate (no base norm) and a missing grade appear.
    std::vector<int> order(static_cast<std::size_t>(count));
    // A shuffled list of indexes hands out different people one after another, so one forced case
    // cannot overwrite another of the same round.
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    random.shuffle(order);
    // The first six people of the shuffled list take one grade each, and the seventh loses the
    // title. Clearing functdidNull matters, as an earlier draw may have set it and would hide the
    // forced grade.
    for (int g = 0; g < GradeCount; ++g) {
        Person& p = persons[static_cast<std::size_t>(order[static_cast<std::size_t>(g)])];
        p.grade = static_cast<Grade>(g);
        p.functdidNull = false;
    }
    Person& unnamedGrade = persons[static_cast<std::size_t>(order[GradeCount])];
    unnamedGrade.grade = Lect;
    unnamedGrade.functdidNull = true;

    // Likewise for the shapes of names the reports must cope with.
    random.shuffle(order);
    // Moves on with each name given, so the eight special names land on eight different people.
    std::size_t next = 0;
    persons[static_cast<std::size_t>(order[next++])].nume = QStringLiteral("O'Brien Sean");
    persons[static_cast<std::size_t>(order[next++])].nume = QStringLiteral("D'Angelo Marco");
    for (const char* surname : diacriticSurnames)
        persons[static_cast<std::size_t>(order[next++])].nume =
            QString::fromUtf8(surname) + u' ' + givenPart(random);
    Person& lower = persons[static_cast<std::size_t>(order[next++])];
    lower.nume = (pickText(random, surnames) + u' ' + givenPart(random)).toLower();

    // Two staff members with the same name, both holding a base norm.
    std::vector<int> twins;
    // Goes on from where the special names stopped, so none of those is overwritten. Associates
    // are passed over because makePositions gives them no base norm.
    for (; next < order.size() && twins.size() < 2; ++next) {
        const int i = order[next];
        if (persons[static_cast<std::size_t>(i)].grade != Asociat)
            twins.push_back(i);
    }
    // In a small sample the people left over may nearly all be associates; with fewer than two
    // candidates the names stay as drawn.
    if (twins.size() == 2) {
        const QString name = pickText(random, surnames) + u' ' + givenPart(random);
        for (int i : twins)
            persons[static_cast<std::size_t>(i)].nume = name;
    }
    return persons;
}

// Title of a position paid by the hour: usually the teacher's own grade, otherwise the one below.
// An associate gets Conf in 20% of cases, and Lect or Asist in 40% each. Prep falls to the default
// and comes out as Asist.
int hourlyTitle(Random& random, Grade grade)
{
    switch (grade) {
    case Prof: return random.chance(0.6) ? Prof : Conf;
    case Conf: return random.chance(0.6) ? Conf : Lect;
    case Lect: return random.chance(0.7) ? Lect : Asist;
    case Asociat: return random.chance(0.2) ? Conf : (random.chance(0.5) ? Lect : Asist);
    default: return Asist;
    }
}

// Builds the base norms and hourly positions person by person, adds the vacant ones, sorts and
// numbers them, and appends the catch-all last. Holders are stored as indexes into persons, so
// that vector must keep its order afterwards.
std::vector<Position> makePositions(Random& random, const std::vector<Person>& persons, const Sizes& sizes)
{
    std::vector<Position> positions;
    positions.reserve(persons.size() * 4);
    // Weights for holding 0, 1, 2, 3 or 4 hourly positions, 2.3 on average.
    static constexpr std::array<int, 5> titularHourly{8, 17, 30, 27, 18};
    // Weights for teaching in 0, 1 or 2 departments besides the position's own.
    static constexpr std::array<int, 3> extraDepartments{20, 45, 35};
    // Picks evenly among the other departments by drawing from one fewer and stepping over the
    // excluded one. With five departments and 2 excluded, the draws 0, 1, 2, 3 become 0, 1, 3, 4.
    auto otherDepartment = [&](int than) {
        if (sizes.departments < 2)
            return than;
        const int d = static_cast<int>(random.below(static_cast<std::uint64_t>(sizes.departments - 1)));
        return d >= than ? d + 1 : d;
    };

    for (std::size_t i = 0; i < persons.size(); ++i) {
        const Person& person = persons[i];
        int hourly = 0;
        if (person.grade == Asociat) {
            hourly = random.between(1, 3);
        } else {
            Position nb;
            nb.norm = true;
            nb.cover = Cover::Norm;
            // A base norm is never titled Prep; its holder gets an Asist position, while the
            // person's own title stays Prep.
            nb.denpost = person.grade == Prep ? Asist : person.grade;
            nb.holder = static_cast<int>(i);
            nb.department = person.department;
            nb.departments = {person.department};
            positions.push_back(nb);
            // Only a few titular staff teach nothing paid by the hour.
            hourly = static_cast<int>(random.weighted(titularHourly));
            // A professor has at least one hourly position besides the base norm.
            if (person.grade == Prof && hourly == 0)
                hourly = 1;
        }
        for (int k = 0; k < hourly; ++k) {
            Position po;
            po.cover = Cover::Hourly;
            po.denpost = hourlyTitle(random, person.grade);
            po.holder = static_cast<int>(i);
            po.department = random.chance(0.4) ? person.department : otherDepartment(person.department);
            po.departments = {po.department};
            const auto extra = random.weighted(extraDepartments);
            // The size check also guarantees that the search inside ends: while fewer departments
            // are listed than exist, a free one can be found.
            for (std::size_t e = 0; e < extra && static_cast<int>(po.departments.size()) < sizes.departments;
                 ++e) {
                int d = otherDepartment(po.department);
                // A department already listed is replaced by the next free one, wrapping round to
                // 0 after the last.
                while (std::find(po.departments.begin(), po.departments.end(), d) != po.departments.end())
                    d = (d + 1) % sizes.departments;
                po.departments.push_back(d);
            }
            positions.push_back(po);
        }
    }

    // Vacant positions; their hours are the unallocated list. Both spellings of "nobody" occur.
    const auto vacant = std::max<std::size_t>(2, (positions.size() * 3 + 50) / 100);
    for (std::size_t v = 0; v < vacant; ++v) {
        Position p;
        p.cover = Cover::Vacant;
        p.norm = random.chance(0.3);
        // The first vacant position gets 0 for its holder and the second gets null, which is why
        // at least two are made; later ones are null a third of the time.
        p.holderNull = v == 1 || (v > 1 && random.chance(0.33));
        // Draws from Prof to Asist, so vacant positions leave out Prep as the held ones do.
        p.denpost = static_cast<int>(random.below(4));
        p.department = static_cast<int>(random.below(static_cast<std::uint64_t>(sizes.departments)));
        p.departments = {p.department};
        positions.push_back(p);
    }

    // std::sort does not keep equal elements in order. The creation number makes the order total,
    // so the same positions are always numbered alike.
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i].created = static_cast<int>(i);
    // The list of positions reads like a department's staffing table: by department, then rank.
    std::sort(positions.begin(), positions.end(), [](const Position& a, const Position& b) {
        if (a.department != b.department)
            return a.department < b.department;
        if (a.denpost != b.denpost)
            return a.denpost < b.denpost;
        // The two differ here, so returning a.norm puts the base norm before the hourly position
        // of the same title.
        if (a.norm != b.norm)
            return a.norm;
        return a.created < b.created;
    });
    // Numbers are given after the sort so that legpost rises with the staffing order, while
    // numarpost starts again at 1 in each department.
    int legpost = 0;
    std::vector<int> numbers(static_cast<std::size_t>(sizes.departments), 0);
    for (Position& p : positions) {
        // Steps over the number reserved for the catch-all, which would otherwise occur twice.
        if (++legpost == catchAllPosition)
            ++legpost;
        p.legpost = legpost;
        p.numarpost = ++numbers[static_cast<std::size_t>(p.department)];
    }

    // The catch-all position is held by a professor, so only its number keeps it out of the norm.
    Position all;
    // Added after sorting and numbering, so it keeps its reserved number and takes no numarpost
    // from department 0.
    all.cover = Cover::CatchAll;
    all.norm = true;
    all.legpost = catchAllPosition;
    all.numarpost = 0;
    // No Grade has this value; writePositions turns it into the catch-all title.
    all.denpost = -1;
    // The first professor found becomes the holder. makePersons sees to it that there is one.
    for (std::size_t i = 0; i < persons.size(); ++i) {
        if (persons[i].grade == Prof) {
            all.holder = static_cast<int>(i);
            break;
        }
    }
    all.department = 0;
    all.departments = {0};
    positions.push_back(all);
    return positions;
}

// Spreads the entries over the positions: one for each where there are enough (so every
// position and every holder shows up), the rest by each kind's share and a per-position load.
void distributeEntries(Random& random, std::vector<Position>& positions, std::int64_t entries)
{
    // Counting the positions of each kind lets a kind's share be divided among them, so adding
    // hourly positions does not draw entries away from the base norms.
    std::array<int, 4> perCover{};
    for (const Position& p : positions)
        ++perCover[static_cast<std::size_t>(p.cover)];
    // Shares in thousandths: base norms, hourly positions, vacant ones, the catch-all.
    static constexpr std::array<double, 4> share{520, 420, 30, 5};

    std::int64_t remaining = entries;
    // With fewer entries than positions, nothing is reserved: all entries are drawn by weight and
    // some positions stay empty.
    if (entries >= static_cast<std::int64_t>(positions.size())) {
        for (Position& p : positions)
            p.entries = 1;
        remaining -= static_cast<std::int64_t>(positions.size());
    }
    std::vector<double> cumulative(positions.size());
    double total = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto cover = static_cast<std::size_t>(positions[i].cover);
        const double load = random.between(50, 150) / 100.0;
        // The divisor cannot be 0, since this very position was counted. With 100 base norms each
        // has a weight of 520 / 100 = 5.2, varied by its load between 2.6 and 7.8. The running
        // total makes cumulative rise, as the binary search below requires.
        total += share[cover] / perCover[cover] * load;
        cumulative[i] = total;
    }
    for (std::int64_t e = 0; e < remaining; ++e) {
        // A number up to the total falls into one position's stretch, and longer stretches are hit
        // more often. With cumulative sums 5.2 and 12, a draw of 3 picks the first position and 7
        // the second.
        const double r = random.real() * total;
        auto at = static_cast<std::size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), r)
                                           - cumulative.begin());
        // Keeps the index in range should rounding bring the draw up to the total itself.
        positions[std::min(at, positions.size() - 1)].entries += 1;
    }
}

// ---- writing ------------------------------------------------------------------------

// Multi-row INSERTs through one prepared statement per batch size.
class BatchInsert {
public:
    // Prepares the statement for full batches at once, so a wrong table or column name fails
    // before a row is added. The connection is held by reference and must outlive this object.
    BatchInsert(QSqlDatabase& db, QString table, QStringList columns, int rowsPerBatch)
        : db_(db), table_(std::move(table)), columns_(std::move(columns)), rowsPerBatch_(rowsPerBatch),
          full_(db)
    {
        values_.reserve(static_cast<std::size_t>(rowsPerBatch_) * static_cast<std::size_t>(columns_.size()));
        prepare(full_, rowsPerBatch_);
    }

    // The row must have one value for each column, in the order given to the constructor. Values
    // are stored end to end with no row marks, so a short row would shift those after it.
    void add(std::initializer_list<QVariant> row)
    {
        for (const QVariant& v : row)
            values_.push_back(v);
        if (values_.size()
            == static_cast<std::size_t>(rowsPerBatch_) * static_cast<std::size_t>(columns_.size()))
            flush();
    }

    // Has to be called after the last row: the destructor writes nothing, and an incomplete batch
    // would be lost. With nothing waiting it does nothing.
    void finish()
    {
        if (!values_.empty())
            flush();
    }

    std::int64_t rows() const { return rows_; }

private:
    void prepare(QSqlQuery& query, int rows)
    {
        // Two columns a and b with two rows give "insert into t (a,b) values (?,?),(?,?)".
        const QString row = u'(' + QStringList(columns_.size(), QStringLiteral("?")).join(u',') + u')';
        const QString sql = QStringLiteral("insert into %1 (%2) values %3")
                                .arg(table_, columns_.join(u','), QStringList(rows, row).join(u','));
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw Error(ErrorKind::Database,
                        "cannot prepare insert into " + table_.toStdString() + ": "
                            + query.lastError().text().toStdString());
    }

    void flush()
    {
        const auto rows = static_cast<int>(values_.size() / static_cast<std::size_t>(columns_.size()));
        QSqlQuery partial(db_);
        // Full batches reuse the statement prepared at the start; a shorter remainder needs its
        // own, because the number of placeholders is part of the SQL text.
        QSqlQuery& query = rows == rowsPerBatch_ ? full_ : partial;
        if (rows != rowsPerBatch_)
            prepare(partial, rows);
        // Placeholders are numbered across the rows, just as the values are stored, so the index
        // carries over unchanged.
        for (std::size_t i = 0; i < values_.size(); ++i)
            query.bindValue(static_cast<int>(i), values_[i]);
        if (!query.exec())
            throw Error(ErrorKind::Database,
                        "insert into " + table_.toStdString()
                            + " failed: " + query.lastError().text().toStdString());
        rows_ += rows;
        // Clearing keeps the reserved memory for the next batch.
        values_.clear();
    }

    QSqlDatabase& db_;
    QString table_;
    QStringList columns_;
    int rowsPerBatch_;
    QSqlQuery full_;
    std::vector<QVariant> values_;
    std::int64_t rows_ = 0;
};

// The texts converted to Qt types once, since decoding UTF-8 and splitting subjects for each entry
// would repeat the same work. Departments, subjects and sections keep the order of the tables
// above, so one index serves both.
struct Vocabulary {
    std::vector<QString> departments;
    std::vector<QStringList> subjects;
    std::vector<QString> sections;
    std::vector<int> sectionWeights;
    QStringList seriesLabels{QStringLiteral("an"), QStringLiteral("seria A"), QStringLiteral("seria B"),
                             QStringLiteral("seria C")};
    std::vector<QString> groups; // "1211A": faculty, year, series, group, half
    QString titles[GradeCount];
    QString catchAllTitle = QStringLiteral("Diverse");
    QVariant nb = QStringLiteral("NB");
    QVariant po = QStringLiteral("PO");
    // Also compared with an entry's value in writeEntries to note that a merged entry has
    // occurred.
    QVariant merged = QStringLiteral("C");
    QVariant single = QStringLiteral("N");

    Vocabulary()
    {
        for (const DepartmentText& d : departmentTexts) {
            departments.push_back(QString::fromUtf8(d.name));
            subjects.push_back(QString::fromUtf8(d.subjects).split(u'|'));
        }
        for (const SectionText& s : sectionTexts) {
            sections.push_back(QString::fromUtf8(s.name));
            sectionWeights.push_back(s.weight);
        }
        // Gives 4 x 6 x 2 = 48 half-groups. Groups 1 to 3 belong to series 1 and 4 to 6 to series
        // 2, so year 2, group 5, half B becomes "1225B".
        for (int year = 1; year <= 4; ++year)
            for (int group = 1; group <= 6; ++group)
                for (QChar half : {u'A', u'B'})
                    groups.push_back(
                        QStringLiteral("1%1%2%3%4").arg(year).arg(1 + (group - 1) / 3).arg(group).arg(half));
        for (int g = 0; g < GradeCount; ++g)
            titles[g] = QString::fromUtf8(gradeTexts[static_cast<std::size_t>(g)]);
    }
};

// Hours are hundredths throughout, so both engines receive the same decimal values.
class HoursValue {
public:
    explicit HoursValue(Engine engine) : text_(engine == Engine::Postgres) { }
    // 350 hundredths become the text "3.50" for PostgreSQL and the double 3.5 for SQLite.
    QVariant operator()(int hundredths) const
    {
        const double value = hundredths / 100.0;
        // PostgreSQL gets the decimal text so numeric columns hold exactly what was meant.
        return text_ ? QVariant(QString::number(value, 'f', 2)) : QVariant(value);
    }

private:
    bool text_;
};

// Rare shapes of an entry that writeEntries keeps track of. The values index its list of shapes
// already seen, and the lowest one missing is forced first.
enum Feature { MergedEntry, NullMerge, NullGroup, NullConventional, FeatureCount };

void writeEntries(QSqlDatabase& db, Engine engine, Random& random, const std::vector<Person>& persons,
                  const std::vector<Position>& positions, std::int64_t entries, int departmentCount,
                  const Vocabulary& words)
{
    // Entries in catalogue order are not grouped by position.
    std::vector<int> owner;
    // One element for each entry, holding the index of its position: entry counts 2 and 1 give 0,
    // 0, 1 before the shuffle.
    owner.reserve(static_cast<std::size_t>(entries));
    for (std::size_t i = 0; i < positions.size(); ++i)
        owner.insert(owner.end(), static_cast<std::size_t>(positions[i].entries), static_cast<int>(i));
    random.shuffle(owner);

    // People who may stand in for a holder; associates are left out.
    std::vector<int> titular;
    for (std::size_t i = 0; i < persons.size(); ++i)
        if (persons[i].grade != Asociat)
            titular.push_back(static_cast<int>(i));

    std::vector<char> seen(positions.size(), 0);
    // The forced shapes are confined to these entries, because a position's first entry stays
    // plain.
    std::int64_t laterLeft = 0; // entries that are not their position's first
    for (const Position& p : positions)
        laterLeft += std::max<std::int64_t>(0, p.entries - 1);
    std::array<bool, FeatureCount> present{};
    int missing = FeatureCount;

    static constexpr std::array<int, 4> kindWeights{30, 20, 35, 15};
    static constexpr std::array<int, 4> weekWeights{70, 15, 10, 5};
    static constexpr std::array<int, 4> weekCounts{14, 12, 10, 7};
    const HoursValue hours(engine);

    // The order of the columns must match the values added at the end of the loop. A full batch of
    // 500 rows with 15 columns binds 7500 values, which counts towards the engine's limit on
    // parameters in one statement.
    BatchInsert insert(db, QStringLiteral("catalog_ore"),
                       {QStringLiteral("idcatalog"), QStringLiteral("legpost"), QStringLiteral("legdeclora"),
                        QStringLiteral("comasat"), QStringLiteral("an"), QStringLiteral("sectia"),
                        QStringLiteral("semestrul"), QStringLiteral("materia"), QStringLiteral("curs"),
                        QStringLiteral("seminar"), QStringLiteral("laborator"), QStringLiteral("proiect"),
                        QStringLiteral("oreconv"), QStringLiteral("formatia"), QStringLiteral("catedra")},
                       500);

    for (std::size_t e = 0; e < owner.size(); ++e) {
        const Position& p = positions[static_cast<std::size_t>(owner[e])];
        // A position's first entry is plain and allocated to its holder, so every position
        // and every holder is visible in the reports.
        const bool first = !seen[static_cast<std::size_t>(owner[e])];
        seen[static_cast<std::size_t>(owner[e])] = 1;

        int force = -1;
        if (!first) {
            // Forcing starts when no more entries are left than shapes still missing, this entry
            // included; until then chance may supply them. With two missing and ten entries left
            // nothing is forced, with two left the first missing one is.
            if (missing > 0 && missing >= laterLeft) {
                for (int f = 0; f < FeatureCount; ++f)
                    if (!present[static_cast<std::size_t>(f)]) {
                        force = f;
                        break;
                    }
            }
            // Lowered after the test above, which has to count the current entry as well.
            --laterLeft;
        }

        int legdeclora = p.holder >= 0 ? persons[static_cast<std::size_t>(p.holder)].legom : 0;
        // Entries of a vacant position keep 0, so they stay on the unallocated list.
        if (!first && legdeclora != 0) {
            // One draw covers both cases: 0.5% of later entries lose their teacher and the next 1%
            // go to a random titular. For the catch-all the second band reaches up to one half.
            const double r = random.real();
            if (r < 0.005)
                legdeclora = 0; // not allocated yet
            else if ((r < 0.015 || (p.cover == Cover::CatchAll && r < 0.5)) && !titular.empty())
                // A colleague standing in; the catch-all position collects anybody's odd hours.
                legdeclora = persons[static_cast<std::size_t>(titular[random.below(titular.size())])].legom;
        }

        QVariant comasat = words.single;
        if (!first) {
            // Without forcing, 4% of later entries are merged and a further 1.5% have no mark.
            const double r = random.real();
            if (force == MergedEntry || r < 0.04)
                comasat = words.merged;
            else if (force == NullMerge || r < 0.055)
                comasat = QVariant();
        }

        // Hourly positions are taught in several departments; the others now and then help out.
        int department = p.department;
        // Hourly positions choose evenly among their own departments. For other kinds 8% of
        // entries take any department, which may turn out to be their own.
        if (p.cover == Cover::Hourly)
            department = p.departments[random.below(p.departments.size())];
        else if (random.chance(0.08))
            department = static_cast<int>(random.below(static_cast<std::uint64_t>(departmentCount)));
        // The subject comes from the same department that is written as catedra, so the two agree.
        const QStringList& subjects = words.subjects[static_cast<std::size_t>(department)];

        const auto section = random.weighted(words.sectionWeights);
        const SectionText& sectionText = sectionTexts[section];
        const int year = sectionText.master ? random.between(1, 2) : random.between(1, 4);
        const int semester = random.between(1, 2);

        // Weekly hours in halves.
        int course = 0, seminar = 0, lab = 0, project = 0;
        QVariant group;
        // Each entry has one main kind of hours: course, seminar, laboratory or project, in that
        // order of weights. A course may carry a seminar too. Courses go to a year or series, the
        // other kinds to a half-group.
        switch (random.weighted(kindWeights)) {
        case 0:
            // In halves: 2 hours in 60% of courses, 3 hours in 24% and one and a half in 16%.
            course = random.chance(0.6) ? 4 : (random.chance(0.6) ? 6 : 3);
            if (random.chance(0.15))
                seminar = random.chance(0.5) ? 2 : 4;
            // The bound 4 is the number of series labels and has to change with that list.
            group = words.seriesLabels[static_cast<qsizetype>(random.below(4))];
            break;
        case 1:
            seminar = random.chance(0.4) ? 2 : 4;
            group = words.groups[random.below(words.groups.size())];
            break;
        case 2:
            lab = std::array{2, 3, 4, 6}[random.below(4)];
            group = words.groups[random.below(words.groups.size())];
            break;
        default:
            project = random.chance(0.5) ? 2 : 4;
            group = words.groups[random.below(words.groups.size())];
            break;
        }
        // Tested after the hours are chosen, so a missing group does not alter them.
        if (!first && (force == NullGroup || random.chance(0.025)))
            group = QVariant();

        // Conventional hours: a course hour counts twice, spread over the 28 weeks of the year.
        const int weeks = weekCounts[random.weighted(weekWeights)];
        const int halves = 2 * course + seminar + lab + project;
        // Works in whole hundredths; adding 56, half the divisor, rounds to the nearest. A
        // two-hour course over 14 weeks has 8 halves: (8 * 14 * 200 + 56) / 112 = 200, that is
        // 2.00 hours. A laboratory of 3 halves over 10 weeks gives 54, or 0.54.
        int conventional = (halves * weeks * 200 + 56) / 112;
        // Teaching in English counts a quarter more, rounded to the nearest hundredth: 200 becomes
        // 250 and 54 becomes 68.
        if (sectionText.english)
            conventional = (conventional * 5 + 2) / 4;
        QVariant oreconv = hours(conventional);
        if (!first && (force == NullConventional || random.chance(0.007)))
            oreconv = QVariant();

        // Judged by the values themselves and not by what was forced, so shapes that came up by
        // chance count too and need no forcing later.
        present[MergedEntry] = present[MergedEntry] || comasat == words.merged;
        present[NullMerge] = present[NullMerge] || (!first && comasat.isNull());
        present[NullGroup] = present[NullGroup] || group.isNull();
        present[NullConventional] = present[NullConventional] || oreconv.isNull();
        missing = static_cast<int>(std::count(present.begin(), present.end(), false));

        // Multiplying by 50 turns halves into hundredths, so 3 halves are stored as 1.50.
        // Numbering starts at 1 and follows the shuffled order.
        insert.add(
            {static_cast<qlonglong>(e + 1), p.legpost, legdeclora, comasat, year, words.sections[section],
             semester,
             subjects[static_cast<qsizetype>(random.below(static_cast<std::uint64_t>(subjects.size())))],
             hours(course * 50), hours(seminar * 50), hours(lab * 50), hours(project * 50), oreconv, group,
             words.departments[static_cast<std::size_t>(department)]});
    }
    insert.finish();
}

void writePersons(QSqlDatabase& db, const std::vector<Person>& persons, const Vocabulary& words)
{
    BatchInsert insert(db, QStringLiteral("personal"),
                       {QStringLiteral("legom"), QStringLiteral("nume"), QStringLiteral("functdid")}, 500);
    // A title withheld by functdidNull is written as null, not as an empty text.
    for (const Person& p : persons)
        insert.add({p.legom, p.nume, p.functdidNull ? QVariant() : QVariant(words.titles[p.grade])});
    insert.finish();
}

void writePositions(QSqlDatabase& db, const std::vector<Person>& persons,
                    const std::vector<Position>& positions, const Vocabulary& words)
{
    BatchInsert insert(db, QStringLiteral("posturi"),
                       {QStringLiteral("legpost"), QStringLiteral("numarpost"), QStringLiteral("denpost"),
                        QStringLiteral("acoperire"), QStringLiteral("legtit")},
                       500);
    for (const Position& p : positions) {
        // A vacant position shows either null or 0 here, depending on holderNull; a held one shows
        // its holder's legom.
        QVariant legtit = p.holder >= 0 ? QVariant(persons[static_cast<std::size_t>(p.holder)].legom)
                                        : (p.holderNull ? QVariant() : QVariant(0));
        // The negative denpost of the catch-all must not be used as an index, so it is tested
        // before the title is looked up.
        insert.add({p.legpost, p.numarpost, p.denpost >= 0 ? words.titles[p.denpost] : words.catchAllTitle,
                    p.norm ? words.nb : words.po, legtit});
    }
    insert.finish();
}

// Rolls back on leaving the scope unless commit succeeded, so an exception thrown while the tables
// are being filled undoes the work done so far.
class Transaction {
public:
    explicit Transaction(QSqlDatabase& db) : db_(db)
    {
        if (!db_.transaction())
            throw Error(ErrorKind::Database,
                        "cannot start a transaction: " + db_.lastError().text().toStdString());
    }
    ~Transaction()
    {
        if (open_)
            db_.rollback();
    }
    void commit()
    {
        // When the commit fails, open_ stays true and the destructor still rolls back.
        if (!db_.commit())
            throw Error(ErrorKind::Database, "commit failed: " + db_.lastError().text().toStdString());
        open_ = false;
    }

private:
    QSqlDatabase& db_;
    bool open_ = true;
};

} // namespace

SampleCounts generate(QSqlDatabase& db, const SampleOptions& options)
{
    const Engine engine = engineOf(db);
    const Sizes sizes = sizesFor(options);
    // One generator is passed through all the steps, so the same seed and options repeat the
    // sample. Adding, dropping or moving a draw changes the values drawn after it.
    Random random(options.seed);
    const Vocabulary words;

    // The whole model is made in memory before the database is changed. Positions need the
    // persons, and the entries need the finished list of positions, catch-all included.
    const std::vector<Person> persons = makePersons(random, sizes);
    std::vector<Position> positions = makePositions(random, persons, sizes);
    distributeEntries(random, positions, sizes.entries);

    QString synchronous;
    if (engine == Engine::Sqlite) {
        // A sample is rebuilt rather than recovered: no need to wait for the disk.
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("pragma synchronous")) && query.next())
            synchronous = query.value(0).toString();
        execAll(db, {QStringLiteral("pragma synchronous = off")});
    }

    // Dropping, creating, filling and indexing form one transaction. Both engines can roll back
    // table definitions, so a failure along the way leaves the previous tables in place.
    Transaction transaction(db);
    execAll(db, dropStatements());
    execAll(db, tableStatements(engine));
    writePersons(db, persons, words);
    writePositions(db, persons, positions, words);
    // The one writing step that still draws random numbers; persons and positions are written as
    // already made.
    writeEntries(db, engine, random, persons, positions, sizes.entries, sizes.departments, words);
    // Indexes built once over the full tables are faster than kept up row by row.
    if (options.indexes)
        execAll(db, indexStatements());
    transaction.commit();

    // PostgreSQL's planner works from collected statistics, which the newly filled tables do not
    // have yet.
    if (engine == Engine::Postgres)
        execAll(db,
                {QStringLiteral("analyze personal"), QStringLiteral("analyze posturi"),
                 QStringLiteral("analyze catalog_ore")});
    else if (!synchronous.isEmpty())
        execAll(db, {QStringLiteral("pragma synchronous = ") + synchronous});

    // The position count includes the catch-all. The requested number of entries is also the
    // number written, because distributeEntries hands out exactly that many.
    return {static_cast<std::int64_t>(persons.size()), static_cast<std::int64_t>(positions.size()),
            sizes.entries};
}

} // namespace plataora::sample
