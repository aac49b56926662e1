#include <TarvoZezuzoz/Models/Markdown.h>
