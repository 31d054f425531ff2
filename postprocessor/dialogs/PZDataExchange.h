// The dialogs' data exchange between fields and controls, both ways: to the controls (save
// false) it writes each field into its control; from the controls (save true) it reads and checks
// each field in call order, stops at the first that fails (the message box, and that control gets
// the keyboard), so the fields before it keep what they read and the rest keep their old values.
// Numbers use the "C" notation (reports/DecimalText.h), never the user's locale.
#pragma once

#include "API/core/PZOString.h"

#include <functional>

class PZDialog;
class QWidget;

class PZDataExchange
{
public:
    PZDataExchange(PZDialog& dialog, bool save);

    bool IsSaving() const { return m_save; }
    // True once a field failed; every later call does nothing.
    bool Failed() const { return m_failed; }

    // Edit text; maxChars > 0 limits it ("Please enter no more than %d characters.").
    void Text(int id, PZString& value, int maxChars = 0);
    // "Please enter an integer." / "Please enter an integer between %g and %g."
    void Int(int id, int& value);
    void Int(int id, int& value, int min, int max);
    // "Please enter a positive integer." (0 and above)
    void UnsignedInt(int id, int& value);
    // "Please enter a number." / "Please enter a number between %g and %g."
    void Float(int id, float& value);
    void Float(int id, float& value, double min, double max);
    void Check(int id, bool& value);
    // The selected entry of a list or combo box, -1 for none.
    void ListIndex(int id, int& value);
    // The checked one of a run of radio buttons numbered first, first + 1, ...; -1 for none.
    void Radio(int first, int count, int& value);

private:
    void Fail(QWidget* control, const PZString& message);
    // One edit's number: shown as `shown` when loading; when saving, its text handed to read,
    // and the failure `refusal` when read takes no such text. True only when saving read it.
    bool Number(int id, const PZString& shown, const std::function<bool(const PZString&)>& read, const char* refusal);

    PZDialog& m_dialog;
    bool m_save;
    bool m_failed = false;
};
