// "Capture Table": the modal dialog that asks the title and description of a result listing sent
// to the report builder as a table; the caller reads them after OK (1) and sends "rep addtable".
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZDialog.h"

class HYCaptureTableDialog : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        TitleEdit = 1338,
        DescriptionEdit = 1339,
    };

    explicit HYCaptureTableDialog(QWidget* owner = nullptr);

    PZString m_title;
    PZString m_description;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Exchange(bool save);
};
