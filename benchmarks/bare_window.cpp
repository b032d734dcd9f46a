// The peer of cardbench's start-up: a bare Qt program that shows one window of the same size.
// With --one-label it also draws one line of text, the main window's first label: what the
// first text costs any window (fontconfig's set-up, a font, its glyphs), which the bare window
// never pays.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setObjectName("MainForm");
    window.setWindowTitle("bare window");
    window.resize(808, 520);
    if (argc > 1 && std::strcmp(argv[1], "--one-label") == 0) {
        auto* label = new QLabel(QStringLiteral("Reader Name:"), &window);
        label->move(16, 70);
    }
    window.show();
    return application.exec();
}
