// The memory-card data dialog's OK for every command code and layout, with any text in its
// fields (as much as the user can type into each) and a card library whose result, bytes and
// delivered length are any value. OK either refuses with one message box and runs nothing, or
// runs the command and reports exactly the outcome the library gave.
#include <QStringList>
#include <vector>

#include "ConsoleFuzz.h"
#include "FuzzInput.h"
#include "MemoryCommands.h"

namespace {

using cwrec::Ord;

// The memory-card functions that hand data back.
constexpr Ord ReadOrdinals[] = {Ord::SLE4442ReadMain,     Ord::SLE4442ReadProtect,
                                Ord::SLE4442ReadSecurity, Ord::SLE4428ReadWithProtect,
                                Ord::SLE4428ReadMain,     Ord::SLE4404ReadMemory,
                                Ord::SLE4404ReadUser,     Ord::SLE4436ReadMemory,
                                Ord::SLE4436ReadCounter,  Ord::I2CRead};
constexpr Ord AllOrdinals[] = {Ord::SLE4442ReadMain,
                               Ord::SLE4442WriteMain,
                               Ord::SLE4442ReadProtect,
                               Ord::SLE4442WriteProtect,
                               Ord::SLE4442ReadSecurity,
                               Ord::SLE4442WriteSecurity,
                               Ord::SLE4442Verify,
                               Ord::SLE4428WriteWithProtect,
                               Ord::SLE4428WriteMain,
                               Ord::SLE4428WriteProtectCompare,
                               Ord::SLE4428ReadWithProtect,
                               Ord::SLE4428ReadMain,
                               Ord::SLE4428Verify,
                               Ord::SLE4404ReadMemory,
                               Ord::SLE4404ReadUser,
                               Ord::SLE4404VerifyUserCode,
                               Ord::SLE4404VerifyMemoryCode,
                               Ord::SLE4404Erase,
                               Ord::SLE4404WriteMemory,
                               Ord::SLE4404WriteUser,
                               Ord::SLE4436ReadMemory,
                               Ord::SLE4436ReadCounter,
                               Ord::SLE4436WriteMemory,
                               Ord::SLE4436WriteCounter,
                               Ord::SLE4436ReloadCounter,
                               Ord::SLE4436VerifyTransport,
                               Ord::I2CRead,
                               Ord::I2CWrite};

// What the user can put into a field: its maximum length holds back what is typed or pasted.
void Type(TMaskEdit* edit, FuzzInput& in) {
    QString text = consolefuzz::TextOf(in.Until('\n'));
    if (edit->MaxLength() > 0 && text.size() > edit->MaxLength()) text.truncate(edit->MaxLength());
    edit->SetText(text);
}

void ScriptLibrary(FuzzInput& in) {
    cwrec::Script& script = cwrec::script();
    const uint32_t code = in.Bool() ? 0 : in.U32();
    const std::vector<uint8_t> bytes = in.Bytes(1100);
    const bool lie = in.Bool();
    const uint32_t delivered = in.Bool() ? in.U16() : in.U32();
    script.deliveredLength.clear();
    script.protectBits = in.Bytes(1100);
    for (Ord ordinal : AllOrdinals) script.result[ordinal] = code;
    for (Ord ordinal : ReadOrdinals) {
        script.outData[ordinal] = bytes;
        if (lie) script.deliveredLength[ordinal] = delivered;
    }
}

std::vector<TMemo*> Logs() {
    const auto memos = MainForm->findChildren<TMemo*>();
    return {memos.begin(), memos.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    consolefuzz::StartOnce(CW_PROTOCOL_MEMORY);
    FuzzInput in(data, size);
    const int32_t code = in.Byte() % 31;
    ScriptLibrary(in);
    for (TMemo* log : Logs()) log->Clear();
    consolefuzz::Forget();

    MainForm->OpenMemoryCommand(code, "Fuzz", nullptr);
    TMemDataDlg* dialog = MemDataDlg;
    if (dialog->I2CRowsShown) {
        Type(dialog->CommandEdit, in);
        Type(dialog->DummyEdit, in);
        Type(dialog->AddrByteNumEdit, in);
    }
    Type(dialog->AddrEdit, in);
    Type(dialog->DataLenEdit, in);
    Type(dialog->DataEdit, in);
    consolefuzz::Boxes().Clear();
    cwrec::ClearCalls();

    dialog->BitBtn1Click();

    const auto& boxes = consolefuzz::Boxes().boxes;
    const std::vector<cwrec::Call>& calls = cwrec::Calls();
    FUZZ_CHECK(MainForm->Busy == 0);
    FUZZ_CHECK(calls.size() <= 1u);
    if (dialog->Visible()) {
        // Refused: one box, no call, the window stays disabled under the dialog.
        FUZZ_CHECK(boxes.size() == 1u);
        FUZZ_CHECK(calls.empty());
    } else {
        FUZZ_CHECK(MainForm->Enabled());
        const MemoryCommandRow* row = FindMemoryCommand(code);
        FUZZ_CHECK(calls.size() == (row != nullptr ? 1u : 0u));
        if (row != nullptr) {
            const uint32_t result = cwrec::script().result[calls[0].ordinal];
            FUZZ_CHECK(boxes.size() == (result == 0 ? 0u : 1u));
            bool outcome = false;
            for (TMemo* log : Logs())
                for (const QString& line : log->Lines())
                    outcome = outcome || (result == 0 ? line.endsWith(" Success")
                                                      : line.contains(" Fail, return code=0x"));
            FUZZ_CHECK(outcome);
        }
        if (row != nullptr && row->form == ExecutorForm::Write)
            FUZZ_CHECK(MainForm->MemData.size() == MainForm->MemDataLen);
    }
    // Back to the window's state between commands.
    dialog->Hide();
    MainForm->SetEnabled(true);
    for (TMemo* log : Logs()) log->Clear();
    consolefuzz::Forget();
    return 0;
}
