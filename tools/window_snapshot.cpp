// Draws the main window, after a refresh in the given working folder, into a
// PNG for the documentation: plataora-snapshot WORKDIR OUT.png [--export]
// With --export the summary is exported too and the workbook's path printed.

#include "app/Unit1.h"
#include "app/message_boxes.h"
#include "spreadsheet/builtin_application.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTableView>

#include <cstdio>

namespace {

class PrintingBoxes : public plataora::app::MessageBoxes {
public:
    void showError(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void showPlain(const QString& text) override { std::fprintf(stderr, "report: %s\n", qPrintable(text)); }
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: plataora-snapshot WORKDIR OUT.png [--export]\n");
        return 2;
    }
    PrintingBoxes boxes;
    plataora::app::setMessageBoxes(&boxes);
    plataora::spreadsheet::registerBuiltInApplication();
    std::string exported;
    plataora::spreadsheet::setWorkbookOpener([&](const std::filesystem::path& file, std::string&) {
        exported = file.string();
        return true;
    });

    TForm1 form{QDir(args[1])};
    form.show();
    form.BitBtn1->click();
    if (args.contains(QStringLiteral("--export"))) {
        form.BitBtn2->click();
        std::printf("%s\n", exported.c_str());
    }
    QApplication::processEvents();
    if (!form.grab().save(args[2])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
