// The main window: button bar, page control with the eight pages, menu, timers, the reader
// context and per-reader state, and the CPU card page.
//
// Layout of this class: one section per page, each headed by a line
//   // ---- <page> (<its source file>) ----
// Whoever owns a page declares its component pointers, members and handlers only in its own
// section and defines them only in its own file. Each page has a build hook Build<Page>Page()
// that the constructor calls after the frame and the CPU card page exist (the sheets, timers
// and ScardRespon are there to use); a page wires its own events inside its hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cardwire.h"
#include "qvsamapi.h"
#include "vantumsr.h"
#include "vcl.h"

static_assert(sizeof(MSR_Data) == 780, "MSR_Data is 780 bytes");
static_assert(sizeof(MSRHANDLE) == 4 && sizeof(SAMHANDLE) == 4, "32-bit handles");
static_assert(sizeof(ZOR_IO_REQUEST) == 8, "SCARD_IO_REQUEST is 8 bytes");

constexpr int MaxReaders = 40;

class TMainForm : public TForm {
  public:
    TMainForm();
    ~TMainForm() override;

    // ---- reader context and per-reader state (ZorForm.cpp) ----
    CWCONTEXT ContextHandle = 0;
    CW_READERSTATE ReaderStates[MaxReaders] = {};
    CWHANDLE CardHandles[MaxReaders] = {};
    CW_IO_REQUEST IoRequests[MaxReaders] = {};
    uint32_t ActiveProtocols[MaxReaders] = {};
    SAMHANDLE SAMHandles[MaxReaders] = {};
    ZOR_IO_REQUEST SAMIoRequests[MaxReaders] = {};
    uint32_t SAMProtocols[MaxReaders] = {};
    int32_t SelectedReader = 0;
    char* ReaderNames = nullptr;  // owned; freed with the window
    uint32_t ReaderNamesLength = 0;
    uint32_t ReaderCount = 0;
    uint8_t ReaderType[20] = {};
    uint32_t ReaderTypeLength = 0;
    uint8_t WaitForCard = 0;
    uint8_t CardPresent = 0;
    uint8_t CardConnected = 0;
    uint8_t ConnectFailed = 0;
    uint8_t Busy = 0;
    std::vector<uint8_t> MemData;  // replaced by each OK of the data dialog
    uint32_t MemDataLen = 0;
    uint32_t MemStartAddr = 0;
    uint32_t MemReadLen = 0;
    uint8_t I2CCommand = 0;
    uint8_t I2CDummy = 0;
    uint8_t I2CAddressBytes = 0;
    int32_t MemoryCommand = 0;
    int32_t ConnectRetries = 0;
    MSRHANDLE MSRHandles[MaxReaders] = {};
    MSR_Data MSRRecords[MaxReaders] = {};

    // ---- main window frame (ZorForm.cpp) ----
    TMainMenu* Menu = nullptr;
    QMenu* Reader = nullptr;
    TMenuItem* AutoConnect = nullptr;
    TMenuItem* ExitItem = nullptr;
    QMenu* Help = nullptr;
    TMenuItem* AboutItem = nullptr;
    TPanel* Panel1 = nullptr;
    TBitBtn* SelectBtn = nullptr;
    TBitBtn* ConnectBtn = nullptr;
    TBitBtn* DisconnectButton = nullptr;
    TBitBtn* GetRdrType = nullptr;
    TBitBtn* AboutBtn = nullptr;
    TBitBtn* ExitButton = nullptr;
    TPageControl* PageCtrl = nullptr;
    TTabSheet* SCardSheet = nullptr;
    TTabSheet* SLE4442Sheet = nullptr;
    TTabSheet* SLE4428Sheet = nullptr;
    TTabSheet* SLE4404 = nullptr;
    TTabSheet* SLE4436Sheet = nullptr;
    TTabSheet* I2CSheet = nullptr;
    TTabSheet* SamSheet = nullptr;
    TTabSheet* VantuSheet1 = nullptr;
    TTimer* ConnectTimer = nullptr;
    TTimer* MsrTimer = nullptr;  // wired by the stripe page

    void FormCreate();
    void FormActivate();
    void FormClose();
    void ExitButtonClick();
    void ExitItemClick();
    void AboutBtnClick();
    void AboutItemClick();

    // ---- reader selection and card tracking (ZorForm.cpp, ZorFormTracking.cpp) ----
    void* ZeroAlloc(uint32_t size);
    bool InitReaders();
    void NoReaderFound();
    bool RefreshCardStatus();
    bool ConnectCard();
    bool DisconnectCard();
    bool ReleaseContext();
    // "Reader Name: " + the reader's name, as the label shows it.
    QString ReaderNameCaption(int reader) const;
    bool HasSelectedReader() const;
    void ConnectTimerTimer();
    void ConnectBtnClick();
    void DisconnectButtonClick();
    void GetRdrTypeClick();
    void SelectBtnClick();
    void AutoConnectClick();
    void PageCtrlChange();

    // ---- CPU card page (ZorFormCpuCard.cpp) ----
    TLabel* ProtocolCaption = nullptr;  // "Protocol :"
    TLabel* Protocol = nullptr;
    TLabel* LblReaderName = nullptr;
    TLabel* CLALabel = nullptr;
    TLabel* INSLabel = nullptr;
    TLabel* P1Label = nullptr;
    TLabel* P2Label = nullptr;
    TLabel* LC_P3Label = nullptr;
    TLabel* DATALabel = nullptr;
    TLabel* LeLabel = nullptr;
    TMaskEdit* CLA = nullptr;
    TMaskEdit* INS = nullptr;
    TMaskEdit* P1 = nullptr;
    TMaskEdit* P2 = nullptr;
    TMaskEdit* Lc = nullptr;
    TMaskEdit* DATA = nullptr;
    TMaskEdit* Le = nullptr;
    TBitBtn* SCardSend = nullptr;
    TLabel* ResponseLabel = nullptr;  // "Response:"
    TMemo* ScardRespon = nullptr;
    TBitBtn* ScardClear = nullptr;

    bool ParseApduFields(uint8_t* command, int32_t* count);
    bool SendApdu();
    void SCardSendClick();
    void ScardClearClick();
    void LblReaderNameClick();
    void CLAChange();
    void INSChange();
    void P1Change();
    void P2Change();
    void LcChange();
    void DATAChange();
    void LeChange();
    void CLAExit();
    void INSExit();
    void P1Exit();
    void P2Exit();
    void LcExit();
    void DATAExit();
    void LeExit();
    void INSKeyDown(uint16_t& key);
    void P1KeyDown(uint16_t& key);
    void P2KeyDown(uint16_t& key);
    void LcKeyDown(uint16_t& key);
    void DATAKeyDown(uint16_t& key);
    void LeKeyDown(uint16_t& key);
    // The T=0 / T=1 layout of the Lc and Le fields.
    void SetT0Layout();
    void SetT1Layout();

    // ---- memory-card framework (ZorFormMemory.cpp) ----
    // Runs the executor of the code in MemoryCommand; codes without a row do nothing.
    void RunMemoryCommand();
    // The common opening of a command: store the code, caption the data dialog, give the data
    // label its text (null leaves it), prepare the dialog for the code and show it.
    void OpenMemoryCommand(int32_t code, const QString& caption, const char* dataLabel);
    // What every command button's click runs: the opening of the button's command with the
    // code, dialog caption and data label of its row in the page's command list.
    void OpenMemoryCommandOf(TBitBtn* TMainForm::*button);

    // ---- SLE4432/4442 page (ZorFormSLE4442.cpp) ----
    void BuildSLE4442Page();
    TBitBtn* SLE4442ReadM = nullptr;
    TBitBtn* SLE4442WriteM = nullptr;
    TBitBtn* SLE4442ReadP = nullptr;
    TBitBtn* SLE4442WriteP = nullptr;
    TBitBtn* SLE4442ReadS = nullptr;
    TBitBtn* SLE4442WriteS = nullptr;
    TBitBtn* SLE4442Verify = nullptr;
    TPanel* Panel4 = nullptr;
    TLabel* Label10 = nullptr;
    TLabel* SLE4442StausLab = nullptr;
    TMemo* SLE4442Respon = nullptr;
    TBitBtn* SLE4442Clear = nullptr;
    void SLE4442ReadMClick();
    void SLE4442WriteMClick();
    void SLE4442ReadPClick();
    void SLE4442WritePClick();
    void SLE4442ReadSClick();
    void SLE4442WriteSClick();
    void SLE4442VerifyClick();
    void SLE4442ClearClick();
    void SLE4442ReadMain();
    void SLE4442ReadProtect();
    void SLE4442ReadSecurity();
    void SLE4442WriteMain();
    void SLE4442WriteProtect();
    void SLE4442WriteSecurity();
    void SLE4442VerifyPSC();

    // ---- SLE4418/4428 page (ZorFormSLE4428.cpp) ----
    void BuildSLE4428Page();
    TPanel* Panel6 = nullptr;
    TBitBtn* SLE4428ReadM = nullptr;
    TBitBtn* SLE4428ReadP = nullptr;
    TBitBtn* SLE4428WriteM = nullptr;
    TBitBtn* SLE4428WriteP = nullptr;
    TBitBtn* SLE4428WritePB = nullptr;
    TBitBtn* SLE4428PSC = nullptr;
    TPanel* Panel5 = nullptr;
    TLabel* Label5 = nullptr;
    TMemo* SLE4428Respon = nullptr;
    TBitBtn* SLE4428Clear = nullptr;
    void SLE4428ReadMClick();
    void SLE4428ReadPClick();
    void SLE4428WriteMClick();
    void SLE4428WritePClick();
    void SLE4428WritePBClick();
    void SLE4428PSCClick();
    void SLE4428ClearClick();
    void SLE4428ReadMain();
    void SLE4428ReadProtectBit();
    void SLE4428WriteMain();
    void SLE4428WriteProtectBit();
    void SLE4428WritePBCompare();
    void SLE4428VerifyPSC();

    // ---- SLE4404 page (ZorFormSLE4404.cpp) ----
    void BuildSLE4404Page();
    TPanel* Panel8 = nullptr;
    TBitBtn* SLE4404ReadM = nullptr;
    TBitBtn* SLE4404ReadU = nullptr;
    TBitBtn* SLE4404WriteM = nullptr;
    TBitBtn* SLE4404WriteU = nullptr;
    TBitBtn* SLE4404EraseM = nullptr;
    TBitBtn* SLE4404VerifyU = nullptr;
    TBitBtn* SLE4404VerifyM = nullptr;
    TPanel* Panel7 = nullptr;
    TLabel* Label14 = nullptr;
    TMemo* SLE4404Respon = nullptr;
    TBitBtn* SLE4404Clear = nullptr;
    void SLE4404ReadMClick();
    void SLE4404ReadUClick();
    void SLE4404WriteMClick();
    void SLE4404WriteUClick();
    void SLE4404EraseMClick();
    void SLE4404VerifyUClick();
    void SLE4404VerifyMClick();
    void SLE4404ClearClick();
    void SLE4404ReadMemory();
    void SLE4404ReadUser();
    void SLE4404WriteMemory();
    void SLE4404WriteUser();
    void SLE4404Erase();
    void SLE4404VerifyUserCode();
    void SLE4404VerifyMemoryCode();

    // ---- SLE4406/4436/5536 page (ZorFormSLE4436.cpp) ----
    void BuildSLE4436Page();
    TBitBtn* SLE4436ReadM = nullptr;
    TBitBtn* SLE4436ReadC = nullptr;
    TBitBtn* SLE4436WriteM = nullptr;
    TBitBtn* SLE4436WriteC = nullptr;
    TBitBtn* SLe4436Reload = nullptr;
    TBitBtn* SLE4436Verify = nullptr;
    TPanel* SLE4436Separator = nullptr;
    TLabel* SLE4436ResponLabel = nullptr;
    TMemo* SLE4436Respon = nullptr;
    TBitBtn* SLE4436Clear = nullptr;
    void SLE4436ReadMClick();
    void SLE4436ReadCClick();
    void SLE4436WriteMClick();
    void SLE4436WriteCClick();
    void SLE4436ReloadClick();
    void SLE4436VerifyClick();
    void SLE4436ClearClick();
    void SLE4436ReadMemory();
    void SLE4436ReadCounter();
    void SLE4436WriteMemory();
    void SLE4436WriteCounter();
    void SLE4436ReloadCounter();
    void SLE4436VerifyTransport();

    // ---- I2C page (ZorFormI2C.cpp) ----
    void BuildI2CPage();
    TBitBtn* I2CReadM = nullptr;
    TBitBtn* I2CWriteM = nullptr;
    TPanel* I2CSeparator = nullptr;
    TLabel* I2CResponLabel = nullptr;
    TMemo* I2CRespon = nullptr;
    TBitBtn* I2CClear = nullptr;
    void I2CReadMClick();
    void I2CWriteMClick();
    void I2CClearClick();
    void I2CReadMemory();
    void I2CWriteMemory();

    // ---- SAM page (ZorFormSam.cpp) ----
    void BuildSamPage();
    TBitBtn* SAMConnectBtn = nullptr;
    TBitBtn* SAMDisconnectBtn = nullptr;
    TLabel* LblSAMProtocol = nullptr;
    TLabel* LblSAMCLA = nullptr;
    TLabel* LblSAMINS = nullptr;
    TLabel* LblSAMP2 = nullptr;  // the label of SAMP1
    TLabel* LblSAMP1 = nullptr;  // the label of SAMP2
    TLabel* LblSAMLc = nullptr;
    TLabel* LblSAMData = nullptr;
    TLabel* LblSAMLe = nullptr;
    TMaskEdit* SAMCLA = nullptr;
    TMaskEdit* SAMINS = nullptr;
    TMaskEdit* SAMP1 = nullptr;
    TMaskEdit* SAMP2 = nullptr;
    TMaskEdit* SAMLc = nullptr;
    TMaskEdit* SAMData = nullptr;
    TMaskEdit* SAMLe = nullptr;
    TBitBtn* BitBtnSAMSend = nullptr;
    TMemo* SAMRespon = nullptr;
    TBitBtn* SAMClear = nullptr;

    // Shows (true) or hides the sixteen controls of the APDU set; the sender is not used.
    void EnabledSAMComponent(QObject* sender, bool shown);
    uint32_t SAMConnectCard(QObject* sender);
    void SAMSendApdu();
    uint32_t SAMDisconnectCard();
    bool ParseSAMApduFields(uint8_t* command, int32_t* count);
    void SAMConnectBtnClick();
    void BitBtnSAMSendClick();
    void SAMDisconnectBtnClick();
    void SAMClearClick();
    void SAMCLAChange();
    void SAMINSChange();
    void SAMP1Change();
    void SAMP2Change();
    void SAMLcChange();
    void SAMDataChange();
    void SAMLeChange();
    void SAMCLAExit();
    void SAMINSExit();
    void SAMP1Exit();
    void SAMP2Exit();
    void SAMLcExit();
    void SAMDataExit();
    void SAMLeExit();
    void SAMINSKeyDown(uint16_t& key);
    void SAMP1KeyDown(uint16_t& key);
    void SAMP2KeyDown(uint16_t& key);
    void SAMLcKeyDown(uint16_t& key);
    void SAMDataKeyDown(uint16_t& key);
    void SAMLeKeyDown(uint16_t& key);

    // ---- stripe page (ZorFormMsr.cpp) ----
    void BuildMsrPage();
    TBitBtn* BitBtnReadMSR = nullptr;
    TBitBtn* BitBtnDisableReadMSR = nullptr;
    TMemo* MsrRespon = nullptr;
    TBitBtn* BitBtnMSRClear = nullptr;
    void BitBtnReadMSRClick();
    void BitBtnDisableReadMSRClick();
    void BitBtnMSRClearClick();
    void MsrTimerTimer();
    // Each works on the selected reader's handle and record at the time of the call.
    void StartReadMSR();
    void DisableReadMSR();
    void ShowMSRData();

  private:
    void CreateMenu();
    void CreateButtonBar();
    void CreatePages();
    void CreateTimers();
    void CreateCpuCardPage();
    void WireEvents();
    void WireCpuCardEvents();
    void ApplyProtocolByBit();
    void ApplyProtocolByValue();
    void LogConnectSuccess();
};

extern TMainForm* MainForm;
