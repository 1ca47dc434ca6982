#include "app/Application.h"
#include "platform/HeapTuning.h"

int main(int argc, char** argv)
{
    korvane::tuneHeapForLargeVaults();
    return korvane::runApplication(argc, argv);
}
