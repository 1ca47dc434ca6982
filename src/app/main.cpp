#include "app/Application.h"

int main(int argc, char** argv)
{
    return korvane::runApplication(argc, argv);
}
