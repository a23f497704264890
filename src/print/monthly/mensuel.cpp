#include "print/monthly/mensuel.h"
