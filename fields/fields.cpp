#include "fields/fields.h"

namespace tavrel {

void WindowFields::setNumberFormat(const NumberFormat& format) {
    empresa.setFormat(format);
    usuario.setFormat(format);
    tipomovimento.setFormat(format);
}

} // namespace tavrel
