// The program's icons by resource number (1 the frame, 5 to 22 and 20021 the buttons).
#pragma once

#include <QIcon>

namespace qob {

// The icon of that number; an empty icon when the program has none.
QIcon ProgramIcon(int number);

} // namespace qob
