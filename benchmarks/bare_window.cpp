// The peer of cardbench's start-up: a bare Qt program that shows one window of the same size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setObjectName("MainForm");
    window.setWindowTitle("bare window");
    window.resize(808, 520);
    window.show();
    return application.exec();
}
