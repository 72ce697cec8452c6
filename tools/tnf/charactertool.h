// charactertool.h - tnf character: template, pack, unpack and check of
// character packs and the sheets authors paint them on, and the character a
// preview plays with. Built where libpng and the portable layer are (the
// native build); elsewhere nopreview.cpp answers that the tool cannot.
#ifndef TUMBO_CHARACTERTOOL_H
#define TUMBO_CHARACTERTOOL_H

#include <string>

// tnf character ...: the arguments after "character"; the exit status.
int CharacterCommand(int argc, char **argv);

// Puts the character of a pack file in use in the engine the preview plays
// on; false with the library's reason when it refuses the pack.
bool UsePreviewCharacter(const std::string &path, std::string *error);

#endif  // TUMBO_CHARACTERTOOL_H
