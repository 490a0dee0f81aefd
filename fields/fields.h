// The window's boxes as one holder, with their starting values, and the
// progress bar. The settings fill and save the boxes; a commission run takes
// its settings from them when it starts, and moves the bar.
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

    // The boxes keep the ERP's names where it has them (the settings keys,
    // the window's labels); the window shows user, password, day and progress
    // under the Qt object names Edit1, Edit2, DateEdit1 and ProgressBar1.
    TextBox host;
    TextBox banco;
    TextBox porta;
    TextBox user{TextBox::Case::Lower};     // the database user
    TextBox password{TextBox::Case::Lower}; // the database password, shown masked
    NumericBox empresa{1};
    NumericBox usuario{37}; // the user code written on the commission rows
    DateBox day;            // the day of the orders; empty for the current month
    NumericBox tipomovimento{1};
    ProgressBar progress;
};

} // namespace tavrel
