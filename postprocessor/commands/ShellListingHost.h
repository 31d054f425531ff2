// The result listing's host in the running program: the shell link's wait cursor while the rows
// are made and its message box when they hit the limit (a batch run writes the box's text to
// the message output).
#pragma once

#include "postprocessor/reports/ResultListing.h"

class ShellListingHost : public ResultListingHost
{
public:
    void SetBusy(bool on) override;
    void ShowErrorBox(const PZString& text, const PZString& caption) override;
};
