// The application's questions and boxes as the windowed program shows them: the masked password
// prompt, the yes/no warning, the information box and the error box with its Copy button, each
// modal to the main window. main installs it; runs without a user keep the batch interaction.
#pragma once

#include "viewer/app/LVMessageBoxes.h"

class LVDialogInteraction : public LVInteraction
{
public:
    bool askPassword(const QString& title, const QString& label, QString& password) override;
    bool askYesNo(const QString& title, const QString& text) override;
    void showInformation(const QString& title, const QString& text) override;
    void showError(Icon icon, const LVErrorTexts& texts) override;
};
