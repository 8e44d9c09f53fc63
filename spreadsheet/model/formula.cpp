// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/formula.h"

#include "common/error.h"
#include "common/spreadsheet_limits.h"
#include "common/text_case.h"

#include "spreadsheet/model/number_text.h"

#include <charconv>
#include <cmath>

namespace plataora::spreadsheet {

// Reads formula text into a tree of nodes, then writes and computes the formula from that tree
// alone. Parsing runs in order: the tokenizer cuts up the text after the equals sign, a recursive
// descent parser builds the tree, the renderer writes the normalized text, and a last walk gathers
// the cells to be read. Unreadable text throws, whereas failures while computing travel as error
// results. Computing asks the caller's cell source for values and leaves the tree unchanged, so
// one parsed formula can be computed repeatedly.
struct Formula::Node {
    enum class Kind { Number, Text, Reference, Name, Negate, Plus, Binary, Group, Call };
    Kind kind = Kind::Number;
    double number = 0;
    std::string text; // text literal, name, function name, or the operator
    // Both corners stay as typed, possibly out of order; a single cell has the same address in
    // both. Whoever needs them sorted does it on a copy.
    CellAddress first;
    CellAddress last;
    bool isRange = false;
    bool columnsOnly = false; // "A:C": rows are not given
    // Negate, Plus and Group have one child, Binary two and Call at least one. The renderer and
    // evaluator index children without checking, so the parser must keep these counts.
    std::vector<Node> children;
};

namespace {

using Node = Formula::Node;
using Kind = FormulaResult::Kind;

/// Refuses a formula that cannot be read, saying why.
[[noreturn]] void refuse(const std::string& reason, SourceLocation where = SourceLocation::current())
{
    throw Error("The formula is not valid: " + reason + ".", where);
}

// For a Text token the text is the content without its outer quotes and with doubled quotes
// reduced to one. Parentheses, commas and colons carry only their type.
struct Token {
    enum class Type { End, Number, Text, Word, Open, Close, Comma, Colon, Operator };
    Type type = Type::End;
    std::string text;
    double number = 0;
    bool beforeOpen = false; // a word directly followed by "(": a function name
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The dollar sign counts as a letter here, so "$B$7" arrives as one word and can go whole to the
// address parser.
bool isWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; }
bool isWordChar(char c) { return isWordStart(c) || isDigit(c) || c == '.'; }

// Cuts the text from left to right and gives each token the characters that belong to it, dropping
// blanks between tokens. Whether a word is a cell, a column or a name is left to the parser.
std::vector<Token> tokenize(std::string_view s)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (i >= s.size())
            break;
        Token t;
        const char c = s[i];
        if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            const std::size_t start = i;
            while (i < s.size() && isDigit(s[i]))
                ++i;
            if (i < s.size() && s[i] == '.')
                for (++i; i < s.size() && isDigit(s[i]);)
                    ++i;
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                // The exponent is taken only if a digit follows it. In "2e+" the number ends at 2
                // and "e" becomes a word, which the parser then refuses as text after the formula.
                std::size_t j = i + 1;
                if (j < s.size() && (s[j] == '+' || s[j] == '-'))
                    ++j;
                if (j < s.size() && isDigit(s[j])) {
                    for (i = j; i < s.size() && isDigit(s[i]);)
                        ++i;
                }
            }
            // The scan has already ensured a valid shape, so no value here means the number does
            // not fit a double, as with 1e999.
            const auto value = parseNumberText(s.substr(start, i - start));
            if (!value)
                refuse("a number is out of range");
            t.type = Token::Type::Number;
            t.number = *value;
        } else if (c == '"') {
            // Text literals double their quotes: "say ""hi""".
            ++i;
            for (;;) {
                if (i >= s.size())
                    refuse("a text is not closed");
                if (s[i] == '"') {
                    // A quote followed by another is content, and a lone one ends the text.
                    // Looking ahead before closing is what makes "a""b" one token holding a"b.
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        t.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
            t.type = Token::Type::Text;
        } else if (isWordStart(c)) {
            const std::size_t start = i;
            while (i < s.size() && isWordChar(s[i]))
                ++i;
            t.type = Token::Type::Word;
            t.text = std::string(s.substr(start, i - start));
            // Spaces between a function name and its parenthesis are allowed: "SUM (A1)" is still
            // a call. The look-ahead leaves i alone, and the parenthesis becomes its own token on
            // the next round.
            std::size_t j = i;
            while (j < s.size() && s[j] == ' ')
                ++j;
            t.beforeOpen = j < s.size() && s[j] == '(';
        } else {
            ++i;
            switch (c) {
            case '(': t.type = Token::Type::Open; break;
            case ')': t.type = Token::Type::Close; break;
            case ',': t.type = Token::Type::Comma; break;
            case ':': t.type = Token::Type::Colon; break;
            case '+':
            case '-':
            case '*':
            case '/':
            case '^':
                t.type = Token::Type::Operator;
                t.text = std::string(1, c);
                break;
            default: refuse(std::string("unexpected character '") + c + "'");
            }
        }
        tokens.push_back(std::move(t));
    }
    // The closing End token lets the parser peek without a bounds check, even for an empty formula
    // body.
    tokens.push_back(Token{});
    return tokens;
}

// Each precedence level is a method that calls the next tighter one: expression for sums, term for
// products, power, unary, then primary. The position only moves forward, so there is no
// backtracking. An instance serves for one parse.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) { }

    Node parseAll()
    {
        Node root = expression();
        if (peek().type != Token::Type::End)
            refuse("unexpected text after the formula");
        return root;
    }

private:
    /// One level deeper for as long as it lives.
    class Nesting {
    public:
        explicit Nesting(int& depth) : depth_(depth)
        {
            // If this throws, the destructor does not run and the count stays raised, which is
            // harmless since the exception abandons the whole parser.
            if (++depth_ > kMaxFormulaNesting)
                refuse("it nests more than " + std::to_string(kMaxFormulaNesting) + " levels deep");
        }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& depth_;
    };

    const Token& peek() const { return tokens_[pos_]; }
    // Never steps beyond the End token, so taking at the end returns End again, and callers see a
    // wrong token type instead of reading out of bounds.
    const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool takeOperator(char op)
    {
        if (peek().type == Token::Type::Operator && peek().text[0] == op) {
            ++pos_;
            return true;
        }
        return false;
    }

    static Node binary(std::string op, Node left, Node right)
    {
        Node n;
        n.kind = Node::Kind::Binary;
        n.text = std::move(op);
        n.children.push_back(std::move(left));
        n.children.push_back(std::move(right));
        return n;
    }

    // Looping instead of recursing on the right makes operators group from the left: 8-3-2 becomes
    // (8-3)-2 = 3. The level counted here bounds the recursion through parentheses and arguments.
    Node expression()
    {
        const Nesting level(depth_);
        Node left = term();
        for (;;) {
            if (takeOperator('+'))
                left = binary("+", std::move(left), term());
            else if (takeOperator('-'))
                left = binary("-", std::move(left), term());
            else
                return left;
        }
    }

    Node term()
    {
        Node left = power();
        for (;;) {
            if (takeOperator('*'))
                left = binary("*", std::move(left), power());
            else if (takeOperator('/'))
                left = binary("/", std::move(left), power());
            else
                return left;
        }
    }

    // The sign binds tighter than the power, as the spreadsheet has it: -2^2 is 4.
    Node power()
    {
        Node left = unary();
        // Powers group from the left too, so 2^3^2 is (2^3)^2 = 64. Reading the right side with
        // unary lets 2^-1 work without parentheses.
        while (takeOperator('^'))
            left = binary("^", std::move(left), unary());
        return left;
    }

    Node unary()
    {
        // Signs recurse straight back into this method without passing through expression, so a
        // long run such as "----1" needs its own count.
        const Nesting level(depth_);
        if (takeOperator('-')) {
            Node n;
            n.kind = Node::Kind::Negate;
            n.children.push_back(unary());
            return n;
        }
        if (takeOperator('+')) {
            Node n;
            n.kind = Node::Kind::Plus;
            n.children.push_back(unary());
            return n;
        }
        return primary();
    }

    Node primary()
    {
        const Token t = take();
        Node n;
        switch (t.type) {
        case Token::Type::Number:
            n.kind = Node::Kind::Number;
            n.number = t.number;
            return n;
        case Token::Type::Text:
            n.kind = Node::Kind::Text;
            n.text = t.text;
            return n;
        case Token::Type::Open:
            // The parentheses stay in the tree as a node of their own. The renderer adds none by
            // precedence, so dropping Group would turn (1+2)*3 into 1+2*3 when written.
            n.kind = Node::Kind::Group;
            n.children.push_back(expression());
            if (take().type != Token::Type::Close)
                refuse("a parenthesis is not closed");
            return n;
        case Token::Type::Word:
            if (t.beforeOpen)
                return call(t.text);
            return reference(t.text);
        default: refuse("a value is missing");
        }
    }

    Node call(const std::string& name)
    {
        Node n;
        n.kind = Node::Kind::Call;
        // The evaluator and the reference collector compare with "SUM" exactly, so capitals here
        // make "sum(A1)" work. Other function names parse as well and give an error only when
        // computed.
        n.text = asciiUpper(name);
        take(); // "("
        if (peek().type == Token::Type::Close)
            refuse(n.text + " needs at least one argument");
        for (;;) {
            n.children.push_back(expression());
            const Token t = take();
            if (t.type == Token::Type::Close)
                return n;
            if (t.type != Token::Type::Comma)
                refuse("a parenthesis is not closed");
        }
    }

    Node reference(const std::string& word)
    {
        Node n;
        n.kind = Node::Kind::Reference;
        // An address is tried first, and a word becomes a name only if it is neither a cell nor
        // part of a range. "ABCD1" has too many letters for a column and so ends up as a name.
        const auto first = parseCellAddress(word);
        const bool hasColon = peek().type == Token::Type::Colon;
        if (first && !hasColon) {
            n.first = n.last = *first;
            return n;
        }
        if (hasColon) {
            take();
            const Token other = take();
            if (other.type != Token::Type::Word)
                refuse("a range is not complete");
            const auto last = parseCellAddress(other.text);
            if (first && last) {
                n.first = *first;
                n.last = *last;
                n.isRange = true;
                return n;
            }
            // Column 0 marks a word that is no column name, which the check below relies on. It
            // also refuses mixed forms such as "A1:C".
            auto column = [](const std::string& text) {
                CellAddress a;
                std::string_view letters = text;
                a.absoluteColumn = !letters.empty() && letters.front() == '$';
                if (a.absoluteColumn)
                    letters.remove_prefix(1);
                a.column = parseColumnName(letters);
                // Rows are marked absolute so that shifting leaves them at 1 and the last row.
                // Otherwise copying "A:C" one row down would push the lower corner off the sheet
                // and the copy would fail.
                a.absoluteRow = true;
                return a;
            };
            n.first = column(word);
            n.last = column(other.text);
            if (n.first.column && n.last.column) {
                n.first.row = 1;
                n.last.row = kMaxRows;
                n.isRange = true;
                n.columnsOnly = true;
                return n;
            }
            refuse("\"" + word + ":" + other.text + "\" is not a range");
        }
        n.kind = Node::Kind::Name;
        n.text = asciiUpper(word);
        return n;
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// --- writing ---

std::optional<CellAddress> shifted(CellAddress a, int rows, int columns)
{
    // Only parts without a dollar mark move: "$A1" shifted one down and one right becomes "$A2".
    // The bounds are checked after both moves.
    if (!a.absoluteRow)
        a.row += rows;
    if (!a.absoluteColumn)
        a.column += columns;
    if (a.row < 1 || a.row > kMaxRows || a.column < 1 || a.column > kMaxColumns)
        return std::nullopt;
    return a;
}

std::string addressText(const CellAddress& a, bool columnOnly)
{
    std::string out;
    if (a.absoluteColumn)
        out += '$';
    out += columnName(a.column);
    if (columnOnly)
        return out;
    if (a.absoluteRow)
        out += '$';
    out += std::to_string(a.row);
    return out;
}

// Appends the node's text with relative references moved by the given offsets. On false, out may
// already hold part of the text, so the caller has to discard it.
bool render(const Node& n, int rows, int columns, std::string& out)
{
    switch (n.kind) {
    case Node::Kind::Number: out += formatNumber(n.number); return true;
    case Node::Kind::Text: {
        out += '"';
        for (char c : n.text) {
            // Doubles the quotes again, so that the tokenizer reads the written text back to the
            // same content.
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
        return true;
    }
    case Node::Kind::Reference: {
        // Shifting has to come before ordering, because a move can reverse the corners: "A1:A$5"
        // copied ten rows down gives A11 and A$5, written as "A$5:A11".
        auto a = shifted(n.first, rows, columns);
        auto b = shifted(n.last, rows, columns);
        if (!a || !b)
            return false;
        if (!n.isRange) {
            out += addressText(*a, false);
            return true;
        }
        // The spreadsheet writes a range from its top left to its bottom right corner,
        // each corner keeping the `$` marks of the row and column it now stands for.
        CellAddress top = *a, bottom = *b;
        if (top.row > bottom.row) {
            std::swap(top.row, bottom.row);
            std::swap(top.absoluteRow, bottom.absoluteRow);
        }
        if (top.column > bottom.column) {
            std::swap(top.column, bottom.column);
            std::swap(top.absoluteColumn, bottom.absoluteColumn);
        }
        out += addressText(top, n.columnsOnly) + ":" + addressText(bottom, n.columnsOnly);
        return true;
    }
    case Node::Kind::Name: out += n.text; return true;
    case Node::Kind::Negate:
    case Node::Kind::Plus:
        out += n.kind == Node::Kind::Negate ? '-' : '+';
        return render(n.children[0], rows, columns, out);
    case Node::Kind::Binary:
        if (!render(n.children[0], rows, columns, out))
            return false;
        out += n.text;
        return render(n.children[1], rows, columns, out);
    case Node::Kind::Group:
        out += '(';
        if (!render(n.children[0], rows, columns, out))
            return false;
        out += ')';
        return true;
    case Node::Kind::Call:
        out += n.text + "(";
        for (std::size_t i = 0; i < n.children.size(); ++i) {
            if (i)
                out += ',';
            if (!render(n.children[i], rows, columns, out))
                return false;
        }
        out += ')';
        return true;
    }
    return false;
}

// --- computing ---

FormulaResult numberOrError(double v)
{
    // Overflow and undefined results end here: 1e308*10 is infinite and -1^0.5 is not a number,
    // and both become #NUM!.
    return std::isfinite(v) ? FormulaResult::ofNumber(v) : FormulaResult::ofError("#NUM!");
}

/// The value as a number for arithmetic; an error result where it has none.
FormulaResult asNumber(const FormulaResult& v)
{
    // The result is always either a number or an error, so callers need only test for Error. An
    // empty cell counts as 0, the text " 12 " as 12, and "abc" gives #VALUE!.
    switch (v.kind) {
    case Kind::Empty: return FormulaResult::ofNumber(0);
    case Kind::Number:
    case Kind::Boolean: return FormulaResult::ofNumber(v.number);
    case Kind::Text: {
        const auto n = parseNumberText(v.text);
        return n ? FormulaResult::ofNumber(*n) : FormulaResult::ofError("#VALUE!");
    }
    case Kind::Error: return v;
    }
    return v;
}

CellRange rangeOf(const Node& n)
{
    // Orders the columns itself, since CellRange::columns takes them as given. A single cell also
    // works here: its equal corners span just that cell, which lets sum treat both kinds alike.
    if (n.columnsOnly)
        return CellRange::columns(std::min(n.first.column, n.last.column),
                                  std::max(n.first.column, n.last.column));
    return CellRange::spanning(n.first, n.last);
}

/// What computing the node reads: a single cell anywhere, a range only as an
/// argument of SUM (elsewhere a range gives #VALUE! without being read).
void collectReferences(const Node& n, bool sumArgument, std::vector<CellRange>& out)
{
    if (n.kind == Node::Kind::Reference) {
        if (!n.isRange)
            out.push_back(CellRange::cell(n.first.row, n.first.column));
        else if (sumArgument)
            out.push_back(rangeOf(n));
        return;
    }
    // The flag reaches direct arguments only. In SUM((A1:A3)) the range sits under a Group, so it
    // is not collected, in step with the evaluator, which gives #VALUE! there without reading
    // cells. Changes to either must keep the two matched, or a cell could be read that was never
    // announced.
    const bool sumCall = n.kind == Node::Kind::Call && n.text == "SUM";
    for (const Node& child : n.children)
        collectReferences(child, sumCall, out);
}

FormulaResult evaluate(const Node& n, CellSource& cells);

// Adds up the arguments from left to right and stops after the first one that yields an error. A
// referred cell and a computed argument follow different rules: if A1 holds the text "3", SUM(A1)
// is 0, but SUM(+A1) is 3, because the sign makes it an expression that is converted.
FormulaResult sum(const Node& call, CellSource& cells)
{
    double total = 0;
    std::optional<FormulaResult> error;
    for (const Node& argument : call.children) {
        if (argument.kind == Node::Kind::Reference) {
            // Referred cells count only when they hold numbers; texts and
            // truth values there are passed over.
            cells.forEachValueIn(rangeOf(argument), [&](const FormulaResult& v) {
                if (v.kind == Kind::Number)
                    total += v.number;
                else if (v.kind == Kind::Error && !error)
                    error = v;
            });
        } else {
            const FormulaResult v = asNumber(evaluate(argument, cells));
            if (v.kind == Kind::Error)
                return v;
            total += v.number;
        }
        if (error)
            return *error;
    }
    return numberOrError(total);
}

// Computes a node from its children, with errors passed up as ordinary results. A bare reference
// hands on the cell's value unconverted, so text and Empty survive until an operator asks for a
// number.
FormulaResult evaluate(const Node& n, CellSource& cells)
{
    switch (n.kind) {
    case Node::Kind::Number: return FormulaResult::ofNumber(n.number);
    case Node::Kind::Text: return FormulaResult::ofText(n.text);
    case Node::Kind::Reference:
        if (n.isRange)
            return FormulaResult::ofError("#VALUE!");
        return cells.valueAt(n.first.row, n.first.column);
    case Node::Kind::Name: return FormulaResult::ofError("#NAME?");
    case Node::Kind::Group: return evaluate(n.children[0], cells);
    // A plus sign changes nothing, not even the kind: +A1 of a text cell is still text, whereas a
    // minus converts to a number first.
    case Node::Kind::Plus: return evaluate(n.children[0], cells);
    case Node::Kind::Negate: {
        FormulaResult v = asNumber(evaluate(n.children[0], cells));
        if (v.kind == Kind::Number)
            v.number = -v.number;
        return v;
    }
    case Node::Kind::Binary: {
        // The left operand's error wins, and the right one is then not computed at all.
        const FormulaResult a = asNumber(evaluate(n.children[0], cells));
        if (a.kind == Kind::Error)
            return a;
        const FormulaResult b = asNumber(evaluate(n.children[1], cells));
        if (b.kind == Kind::Error)
            return b;
        switch (n.text[0]) {
        case '+': return numberOrError(a.number + b.number);
        case '-': return numberOrError(a.number - b.number);
        case '*': return numberOrError(a.number * b.number);
        case '/':
            // Tested before dividing, since 1/0 would give infinity and be reported as #NUM!
            // instead. 0/0 lands here as well.
            if (b.number == 0)
                return FormulaResult::ofError("#DIV/0!");
            return numberOrError(a.number / b.number);
        case '^':
            // std::pow(0, 0) returns 1, so the finite check would not catch this case.
            if (a.number == 0 && b.number == 0)
                return FormulaResult::ofError("#NUM!");
            return numberOrError(std::pow(a.number, b.number));
        }
        return FormulaResult::ofError("#VALUE!");
    }
    case Node::Kind::Call:
        if (n.text == "SUM")
            return sum(n, cells);
        // The arguments of an unknown function are not computed, so an error inside them does not
        // show.
        return FormulaResult::ofError("#NAME?");
    }
    return FormulaResult::ofError("#VALUE!");
}

} // namespace

std::shared_ptr<const Formula> Formula::parse(std::string_view text)
{
    if (text.empty() || text.front() != '=')
        refuse("a formula begins with \"=\"");
    if (text.size() > kMaxFormulaLength)
        refuse("it is longer than " + std::to_string(kMaxFormulaLength) + " characters");
    auto node = std::make_shared<Node>(Parser(tokenize(text.substr(1))).parseAll());
    // The constructor is private, so std::make_shared could not call it; new inside this member
    // can.
    std::shared_ptr<Formula> formula(new Formula);
    formula->root_ = std::move(node);
    formula->text_ = "=";
    // The result can be ignored: with zero offsets each address stays where the parser has already
    // found it within bounds.
    render(*formula->root_, 0, 0, formula->text_);
    // Numbers are written out in full ("1e15" as 16 digits), which can take
    // a formula past the limit that the typed text kept to.
    if (formula->text_.size() > kMaxFormulaLength)
        refuse("it is longer than " + std::to_string(kMaxFormulaLength) + " characters once written out");
    // Top level counts as outside SUM, so "=A1:A3" announces nothing. Repeats are kept: "=A1+A1"
    // lists the cell twice.
    collectReferences(*formula->root_, false, formula->references_);
    return formula;
}

FormulaResult Formula::evaluate(CellSource& cells) const
{
    // The qualified name is needed because the member function of the same name hides the free
    // one.
    FormulaResult result = spreadsheet::evaluate(*root_, cells);
    if (result.kind == Kind::Empty)
        return FormulaResult::ofNumber(0); // "=A9" of an empty cell shows 0
    return result;
}

// Writes from the tree, not from the stored text, and leaves the formula itself unchanged:
// "=A1+$B$2" copied one row down gives "=A2+$B$2". One reference leaving the sheet voids the whole
// text.
std::optional<std::string> Formula::shiftedText(int rows, int columns) const
{
    std::string out = "=";
    if (!render(*root_, rows, columns, out))
        return std::nullopt;
    return out;
}

} // namespace plataora::spreadsheet
