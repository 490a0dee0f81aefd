// The window's boxes as one holder, with their starting values, and the
// progress bar. The settings fill and save the boxes; the commission engine
// reads them and moves the bar.
#pragma once

#include "fields/datebox.h"
#include "fields/numericbox.h"
#include "fields/progress_bar.h"
#include "fields/textbox.h"

namespace tavrel {

struct WindowFields {
    WindowFields() = default;
    WindowFields(const WindowFields&) = delete;
    WindowFields& operator=(const WindowFields&) = delete;

    // Applies the system's number separators to the three numeric boxes.
    void setNumberFormat(const NumberFormat& format);

    TextBox host;
    TextBox banco;
    TextBox porta;
    TextBox Edit1{TextBox::Case::Lower}; // database user
    TextBox Edit2{TextBox::Case::Lower}; // database password, shown masked
    NumericBox empresa{1};
    NumericBox usuario{37};
    DateBox DateEdit1;
    NumericBox tipomovimento{1};
    ProgressBar ProgressBar1;
};

} // namespace tavrel
