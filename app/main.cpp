#include "app/Unit1.h"
#include "app/message_boxes.h"
#include "automation/automation.h"
#include "spreadsheet/objects/builtin_application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The export's automation calls run on this thread: on Windows it enters
    // COM here, before anything else can choose its apartment.
    plataora::automation::initializeForThisThread();
    try {
        QApplication application(argc, argv);
        plataora::spreadsheet::registerBuiltInApplication();
        try {
            TForm1 window;
            Form1 = &window;
            window.show();
            QApplication::exec();
        } catch (...) {
            plataora::app::showException(std::current_exception());
        }
    } catch (...) {
        // Without an application object there is no box to show it in.
    }
    return 0;
}
