/* The host's header must compile as C as well as C++. */
#include "tumbo95.h"

int HeaderCheckFrameSize(void)
{
    return (int)sizeof(ToonFrame);
}
