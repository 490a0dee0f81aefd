/*
 * Passes one number format on to each of the three numeric boxes.
 */
#include "fields/fields.h"

namespace tavrel {

void WindowFields::setNumberFormat(const NumberFormat& format) {
    company.setFormat(format);
    commissionUser.setFormat(format);
    movementType.setFormat(format);
}

} // namespace tavrel
