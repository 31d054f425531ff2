// A multi-line edit box in the data exchange: the text a user types (lines joined by line feeds)
// goes to the field with the CR LF line ends the program's texts use, and back.
#pragma once

#include "API/core/PZOString.h"

class PZDataExchange;
class PZDialog;
class QPlainTextEdit;
class QWidget;

// A multi-line edit whose Tab key moves on to the next control.
QPlainTextEdit* MakeMultiLineEdit(QWidget* parent);
// Does nothing once the exchange failed, or when the dialog has no such edit.
void ExchangeMultiLineText(PZDataExchange& exchange, PZDialog& dialog, int id, PZString& value);
