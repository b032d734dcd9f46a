// The program's entry: the toolkit, the five windows in their order, the message loop.
#include "StartUp.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        CreateWindows([](auto*& form) { Application->CreateForm(form); });
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
