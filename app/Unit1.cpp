#include "app/Unit1.h"

#include "app/export_bridge.h"
#include "app/message_boxes.h"
#include "app/progress_window.h"
#include "common/error.h"
#include "data/command_progress.h"
#include "data/path_from_qt.h"
#include "data/report_queries.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>

using plataora::data::Dataset;
using plataora::data::DatasetModel;
using plataora::data::GridColumn;

TForm1* Form1 = nullptr;

namespace {

// The window's designed outer size and place, at 96 dots per inch.
constexpr QPoint kDesignedPosition(205, 114);
constexpr QSize kDesignedOuterSize(800, 600);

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

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                  const QFont& font)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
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
QTableView* makeGrid(QWidget* parent, const char* name, DatasetModel* model, QRect geometry)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setGeometry(geometry);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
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
    : QWidget(parent), workingDirectory_(workingDirectory),
      database_(workingDirectory, [this] { return readConnectionSetting(); })
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(designFont(11));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    Query1 = new Dataset(QStringLiteral("Query1"), this);
    Query2 = new Dataset(QStringLiteral("Query2"), this);
    qNorma = new Dataset(QStringLiteral("qNorma"), this);
    const auto provider = [this] { return database_.connection(); };
    for (Dataset* query : {Query1, Query2, qNorma}) {
        query->setConnectionProvider(provider);
        query->setReadCheck([this] { return database_.readUndisturbed(); });
    }
    Query1->setLines(plataora::data::unallocatedHoursQueryLines());
    Query2->setLines(plataora::data::payByTheHourQueryLines());
    DataSource1 = new DatasetModel(Query1, unallocatedHoursColumns(), this);
    DataSource2 = new DatasetModel(Query2, {}, this);

    Label1 = makeLabel(this, "Label1", QStringLiteral("Ore NEALOCATE PE PERSOANE"), QRect(24, 16, 319, 24),
                       designFont(19, true));
    Label2 = makeLabel(this, "Label2", QStringLiteral("Situatie Centralizatoare PLATA CU ORA"),
                       QRect(16, 200, 369, 24), designFont(19, true));
    Label3 = makeLabel(this, "Label3", QStringLiteral("AR TREBUI SA NU FIE"), QRect(352, 8, 267, 29),
                       designFont(24, true));
    QPalette red = Label3->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(red);
    Label4 = makeLabel(this, "Label4", QStringLiteral("daca sunt asigurati-va ca e bine asa"),
                       QRect(640, 8, 107, 26), font());
    Label4->setWordWrap(true);

    DBGrid1 = makeGrid(this, "DBGrid1", DataSource1, QRect(8, 56, 777, 137));
    BitBtn1 =
        makeButton(this, "BitBtn1", QStringLiteral("Actualizeaza Raportarea"), QRect(552, 216, 209, 73));
    DBGrid2 = makeGrid(this, "DBGrid2", DataSource2, QRect(16, 232, 513, 313));
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("Exporta in EXCEL"), QRect(552, 328, 209, 73));
    BitBtn3 = makeButton(this, "BitBtn3", QStringLiteral("&Close"), QRect(552, 424, 209, 113));
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // Tab order follows the designed tab positions.
    setTabOrder(DBGrid1, BitBtn1);
    setTabOrder(BitBtn1, DBGrid2);
    setTabOrder(DBGrid2, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { plataora::app::runCommand([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this,
            [this] { plataora::app::runCommand([this] { BitBtn2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);

    progress_ = std::make_unique<plataora::app::ProgressWindow>(this);
    plataora::data::CommandProgress::setUi(progress_.get());

    move(kDesignedPosition);
    resize(kDesignedOuterSize);
}

TForm1::~TForm1()
{
    if (plataora::data::CommandProgress::ui() == progress_.get())
        plataora::data::CommandProgress::setUi(nullptr);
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

QString TForm1::readConnectionSetting() const
{
    const std::filesystem::path folder = plataora::data::pathFromQt(workingDirectory_.absolutePath());
    // A folder with neither file is most often the wrong folder, or a new data
    // folder not yet filled: say where the program looked and what belongs there.
    if (!plataora::IniFile::load(folder, plataora::settings::kFileName).exists()
        && !QFileInfo::exists(
            workingDirectory_.filePath(QLatin1String(plataora::data::kDefaultDatabaseFile))))
        throw plataora::DatabaseError(
            QStringLiteral("There is no teaching-load database in %1: neither %2 nor %3 is there. "
                           "Put the database there as %2, or a %3 whose section [%4] names the "
                           "database in its %5 key")
                .arg(QDir::toNativeSeparators(workingDirectory_.absolutePath()),
                     QLatin1String(plataora::data::kDefaultDatabaseFile),
                     QString::fromUtf8(plataora::settings::kFileName),
                     QString::fromUtf8(plataora::settings::kConnection.section),
                     QString::fromUtf8(plataora::settings::kConnection.name))
                .toStdString());
    return QString::fromStdString(plataora::settings::read(folder, plataora::settings::kConnection));
}

void TForm1::BitBtn1Click()
{
    // Always the database that is there now; the export goes on reading the
    // one the last refresh showed.
    database_.reopenIfReplaced();
    progress_->setCommand(BitBtn1->text());
    const plataora::data::CommandProgress::Command command;
    // The second report's query runs on a connection of its own while the
    // first is read; if the first fails, the second is stopped and its grid
    // keeps its rows.
    Query2->startAhead();
    struct ForgetStartedAhead {
        Dataset* query;
        ~ForgetStartedAhead() { query->forgetStartedAhead(); }
    } forget{Query2};
    Query1->close();
    Query1->open();
    Query2->close();
    Query2->open();
}

void TForm1::BitBtn2Click()
{
    progress_->setCommand(BitBtn2->text());
    const plataora::data::CommandProgress::Command command;
    plataora::app::DatasetExportSource summary(*Query2);
    plataora::app::WindowExportUi ui;
    // Let go of every object of the previous run, not only the four the new
    // run replaces: a range or column still held keeps that run's application
    // alive, hidden, until the program ends.
    lastExport_.emplace(std::make_unique<plataora::app::GroupedNormLookup>(*qNorma));
    lastExport_->run(summary, plataora::data::pathFromQt(workingDirectory_.absolutePath()), ui);
}
