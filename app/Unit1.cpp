// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Unit1.h"

#include "app/export_bridge.h"
#include "app/language.h"
#include "app/message_boxes.h"
#include "app/progress_window.h"
#include "app/reports.h"
#include "app/window_layout.h"
#include "common/error.h"
#include "data/report_queries.h"

#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>

#include <initializer_list>

using plataora::data::Dataset;
using plataora::data::DatasetModel;
using plataora::data::GridColumn;
namespace window_layout = plataora::app::window_layout;

TForm1* Form1 = nullptr;

namespace {

// The window's designed outer size and place, at 96 dots per inch.
constexpr QPoint kDesignedPosition = window_layout::kWindow.as<QRect>().topLeft();
constexpr QSize kDesignedOuterSize = window_layout::kWindow.as<QRect>().size();

// The window as assistive technology sees it: a window (a frame to AT-SPI,
// a window to UI Automation), named by its title; Qt would take a top-level
// QWidget for a plain client area.
QAccessibleInterface* mainWindowAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TForm1") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

QFont designFont(int pixelHeight, bool bold = false)
{
    // The designed face first; where it is missing, faces of about its width,
    // so that captions sized for it still fit.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QLabel* makeLabel(QWidget* parent, const window_layout::Control& designed, const QFont& font)
{
    auto* label = new QLabel(text(designed.caption), parent);
    label->setObjectName(text(designed.name));
    label->setGeometry(designed.rect.as<QRect>());
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A push button that Enter presses too, as on Windows, where the focused
// button is the one Enter presses; Qt's own presses it with the space bar only,
// outside a dialog. (Making it auto-default would do the same, but would take
// room for the default frame off its face.)
class DesignedButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
            click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

QPushButton* makeButton(QWidget* parent, const window_layout::Control& designed)
{
    auto* button = new DesignedButton(text(designed.caption), parent);
    button->setObjectName(text(designed.name));
    button->setGeometry(designed.rect.as<QRect>());
    return button;
}

QVector<GridColumn> unallocatedHoursColumns()
{
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {QStringLiteral("numarpost"), 55, centred, centred},
        {QStringLiteral("denpost"), -1, centred, centred},
        {QStringLiteral("an"), 20, centred, centred},
        {QStringLiteral("sectia"), 60, centred, centred},
        {QStringLiteral("semestrul"), 50, centred, centred},
        {QStringLiteral("materia"), 200, left, left},
        {QStringLiteral("curs"), 50, centred, centred},
        {QStringLiteral("seminar"), 50, centred, centred},
        {QStringLiteral("laborator"), 50, centred, centred},
        {QStringLiteral("proiect"), 50, centred, centred},
        {QStringLiteral("oreconv"), 50, centred, centred},
        {QStringLiteral("formatia"), 50, centred, centred},
    };
}

// A read-only data grid: shows its model, marks the current record, and moves
// the dataset's current record when the user picks a row (and back).
QTableView* makeGrid(QWidget* parent, const window_layout::Control& designed, DatasetModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(text(designed.name));
    grid->setGeometry(designed.rect.as<QRect>());
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    // Tab leaves the grid for the next control, the arrows move inside it:
    // otherwise the keyboard would walk every cell before reaching a button.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumWidth(14);
    // A data grid lets a column be as narrow as it was designed (the year is 20 px).
    grid->horizontalHeader()->setMinimumSectionSize(8);
    const int defaultWidth = grid->horizontalHeader()->defaultSectionSize();
    const auto applyWidths = [grid, model, defaultWidth] {
        const auto& columns = model->columns();
        for (int i = 0; i < columns.size(); ++i)
            grid->setColumnWidth(i, columns[i].width > 0 ? columns[i].width : defaultWidth);
    };
    applyWidths();
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, applyWidths);

    Dataset* dataset = model->dataset();
    QObject::connect(dataset, &Dataset::currentRowChanged, grid, [grid, model](int row) {
        QItemSelectionModel* selection = grid->selectionModel();
        if (row < 0 || row >= model->rowCount()) {
            selection->clearCurrentIndex();
            return;
        }
        const int column = std::max(0, grid->currentIndex().column());
        const QModelIndex index = model->index(row, column);
        if (selection->currentIndex() != index)
            selection->setCurrentIndex(index,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, dataset,
                     [dataset](const QModelIndex& current) {
                         if (current.isValid())
                             dataset->setCurrentRow(current.row());
                     });
    return grid;
}

} // namespace

TForm1::TForm1(const QDir& workingDirectory, QWidget* parent)
    : QWidget(parent), workingDirectory_(workingDirectory)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(designFont(11));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    Query1 = new Dataset(QStringLiteral("Query1"), this);
    Query2 = new Dataset(QStringLiteral("Query2"), this);
    qNorma = new Dataset(QStringLiteral("qNorma"), this);
    plataora::app::prepareReports(*Query1, *Query2);
    DataSource1 = new DatasetModel(Query1, unallocatedHoursColumns(), this);
    DataSource2 = new DatasetModel(Query2, {}, this);

    Label1 = makeLabel(this, window_layout::Label1, designFont(19, true));
    Label2 = makeLabel(this, window_layout::Label2, designFont(19, true));
    Label3 = makeLabel(this, window_layout::Label3, designFont(24, true));
    QPalette red = Label3->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(red);
    Label4 = makeLabel(this, window_layout::Label4, font());
    Label4->setWordWrap(true);

    DBGrid1 = makeGrid(this, window_layout::DBGrid1, DataSource1);
    BitBtn1 = makeButton(this, window_layout::BitBtn1);
    DBGrid2 = makeGrid(this, window_layout::DBGrid2, DataSource2);
    BitBtn2 = makeButton(this, window_layout::BitBtn2);
    BitBtn3 = makeButton(this, window_layout::BitBtn3);
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // Tab order follows the designed tab positions.
    setTabOrder(DBGrid1, BitBtn1);
    setTabOrder(BitBtn1, DBGrid2);
    setTabOrder(DBGrid2, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    describeForAssistiveTechnology();

    // One command at a time: a click that reaches a button while a command
    // runs (the progress window is modal, but a click may come another way)
    // would start another command inside it, on its half-read datasets.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (!commandProgress_.running())
            plataora::app::runCommand([this] { BitBtn1Click(); });
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (!commandProgress_.running())
            plataora::app::runCommand([this] { BitBtn2Click(); });
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);

    progress_ = std::make_unique<plataora::app::ProgressWindow>(this);
    commandProgress_.setUi(progress_.get());

    move(kDesignedPosition);
    resize(kDesignedOuterSize);
}

void TForm1::describeForAssistiveTechnology()
{
    using plataora::translatable;
    using plataora::app::translated;
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(mainWindowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Each grid is named by the heading above it, in the design's words, and
    // the heading is its label, without a mnemonic, so nothing shows.
    DBGrid1->setAccessibleName(Label1->text());
    Label1->setBuddy(DBGrid1);
    DBGrid2->setAccessibleName(Label2->text());
    Label2->setBuddy(DBGrid2);

    setAccessibleDescription(translated(translatable(
        "Window", "Hours paid by the hour: the catalogue hours given to no one, and the summary for each person, "
                  "read from the database and exported to a workbook.")));
    DBGrid1->setAccessibleDescription(translated(translatable(
        "Window", "Catalogue hours that no person has been given. The list should be empty; if it is not, make "
                  "sure that is intended. The arrow keys move through it.")));
    DBGrid2->setAccessibleDescription(translated(translatable(
        "Window", "The hours paid by the hour, totalled for each person: what the export writes to the workbook. "
                  "The arrow keys move through it.")));
    BitBtn1->setAccessibleDescription(
        translated(translatable("Window", "Reads both lists again from the database.")));
    BitBtn2->setAccessibleDescription(
        translated(translatable("Window", "Writes the summary to a new workbook and opens it.")));
    BitBtn3->setAccessibleDescription(translated(translatable("Window", "Closes the window.")));

    // A screen reader goes through the controls in the order of their
    // parent's list: each heading and its warning before its grid, the
    // buttons where the Tab key reaches them. None of them overlaps another,
    // so raising them changes nothing on the screen.
    for (QWidget* control : std::initializer_list<QWidget*>{Label1, Label3, Label4, DBGrid1, BitBtn1, Label2,
                                                            DBGrid2, BitBtn2, BitBtn3})
        control->raise();
}

TForm1::~TForm1()
{
    commandProgress_.setUi(nullptr);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (outerSizeApplied_)
        return;
    outerSizeApplied_ = true;
    // The designed size is the outer size; Qt sizes the inside, so take the
    // frame off once the window system has told how thick it is.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isValid() && !frame.isEmpty())
        resize(kDesignedOuterSize - frame);
}

// Each command reads the database that Ravelis.ini names when it starts: read
// here, on the window's thread, and handed to the database with each statement.

void TForm1::BitBtn1Click()
{
    progress_->setCommand(BitBtn1->text());
    plataora::app::Command command(commandProgress_, database_, plataora::app::databaseSourceFor(workingDirectory_));
    plataora::app::refreshReports(command, *Query1, *Query2);
}

void TForm1::BitBtn2Click()
{
    progress_->setCommand(BitBtn2->text());
    plataora::app::Command command(commandProgress_, database_, plataora::app::databaseSourceFor(workingDirectory_));
    plataora::app::WindowExportUi ui;
    plataora::app::exportSummary(command, lastExport_, *Query2, *qNorma, workingDirectory_, ui);
}
