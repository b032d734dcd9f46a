// The memory-card data dialog: start address, length and data of a command (and, for I2C
// cards, the command byte, the dummy byte and the number of address bytes). Modeless; the
// main window is disabled while it is up.
#pragma once

#include <array>
#include <cstdint>

#include "vcl.h"

// The groups of the dialog a command's layout shows; the numbers are the layouts' own.
enum class DialogLayout : int {
    AddressLength = 1,         // reads, the erase and the reload
    AddressLengthData = 2,     // writes
    MaskedCode = 3,            // verifications: the code alone, masked, of a fixed length
    AddressFixedLength = 4,    // the reads of a fixed four bytes
    I2CAddressLength = 5,      // the I2C read
    I2CAddressLengthData = 6,  // the I2C write
};

class TMemDataDlg : public TForm {
  public:
    TMemDataDlg();

    // Address row.
    TLabel* Label0 = nullptr;
    TLabel* Label21 = nullptr;
    TLabel* AddrRangeL = nullptr;
    TLabel* Label22 = nullptr;
    TLabel* AddrRangeH = nullptr;
    TLabel* Label23 = nullptr;
    TMaskEdit* AddrEdit = nullptr;
    // Length row.
    TLabel* Label1 = nullptr;
    TLabel* Label24 = nullptr;
    TLabel* LengthRangeL = nullptr;
    TLabel* Label25 = nullptr;
    TLabel* LengthRangeH = nullptr;
    TLabel* Label26 = nullptr;
    TMaskEdit* DataLenEdit = nullptr;
    // Data row.
    TLabel* Label2 = nullptr;
    TLabel* Label27 = nullptr;
    TLabel* DataCountLabel = nullptr;
    TMaskEdit* DataEdit = nullptr;
    // I2C rows.
    TLabel* Label3 = nullptr;
    TMaskEdit* CommandEdit = nullptr;
    TLabel* Label4 = nullptr;
    TMaskEdit* DummyEdit = nullptr;
    TLabel* Label5 = nullptr;
    TMaskEdit* AddrByteNumEdit = nullptr;
    // Buttons.
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;

    int32_t AddrLow = 0;
    int32_t AddrHigh = 0;
    int32_t LengthLow = 0;
    int32_t LengthHigh = 0;
    uint8_t I2CRowsShown = 0;

    void ResetFields();
    void SetRangesForCommand();
    void SetAddressRange(int32_t lowest, int32_t highest);
    void SetLengthRange(int32_t lowest, int32_t highest);
    // Any value that is not one of the six layouts changes nothing.
    void SetLayout(DialogLayout layout);
    void ShowAddressFields();
    void HideAddressFields();
    void ShowDataFields();
    void HideDataFields();
    void ShowI2CFields();
    void HideI2CFields();
    void UpdateDataEditState();
    void StoreStartAddress();
    void ShowDataCount(int digits);

    void AddrEditChange();
    void DataLenEditChange();
    void DataEditChange();
    void BitBtn1Click();
    void BitBtn2Click();
    void FormHide();

  private:
    void CreateAddressRow();
    void CreateLengthRow();
    void CreateDataRow();
    void CreateI2CRows();
    void CreateButtons();
    void SetTabOrder();
    void WireEvents();
    void SetAddressFieldsVisible(bool visible);
    void SetDataFieldsVisible(bool visible);
    void MoveRows(int dy);
    std::array<QWidget*, 6> I2CControls() const;
    bool StoreI2CBytes();
    bool LengthOf(int32_t* length) const;
    bool AddressAccepted() const;
    bool StoreData();
    bool StoreReadLength();

    bool dataRowShown_ = true;  // the data row stands in the form until a layout hides it
};

extern TMemDataDlg* MemDataDlg;
