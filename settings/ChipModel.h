#pragma once

#include <QString>

// The sensor model's name for a chip type code ("zc320" for 2): 1 and 3 are the zc210, 2 the
// zc320, 4 the zc310, 5 the zc220; empty for any other code.
QString chipModelName(int chipType);
