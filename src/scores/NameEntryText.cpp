/*
 * Keeps the on-screen name field as the name padded with '_' up to MaxNameLength. Each edit strips
 * the padding with NameOfField, changes the plain name and pads it again with FieldOfName, so
 * appending 'C' to the field of "AB" gives "ABC" with '_' filling the rest. Also gives the title
 * and blink rate for a rank.
 */
#include "scores/NameEntryText.h"

#include <cctype>

#include "common/Tr.h"
#include "scores/HiScoreFile.h"

namespace kirpo {

namespace {

// A name already at MaxNameLength keeps its length; the character is dropped.
std::string Appended(const std::string& field, char c) {
  std::string name = NameOfField(field);
  if (name.size() < MaxNameLength) name += c;
  return FieldOfName(name);
}

std::string Deleted(const std::string& field) {
  std::string name = NameOfField(field);
  if (!name.empty()) name.pop_back();
  return FieldOfName(name);
}

}  // namespace

// Every '_' is taken for padding, which is why a typed '_' and the space key both enter a space.
std::string NameOfField(const std::string& field) {
  std::string name;
  for (char c : field)
    if (c != '_') name += c;
  return name;
}

std::string FieldOfName(const std::string& name) {
  return name.size() >= MaxNameLength ? name : name + std::string(MaxNameLength - name.size(), '_');
}

// Any other caption longer than one character changes nothing.
std::string PressScreenKey(const std::string& field, const std::string& caption) {
  if (caption == "<") return Deleted(field);
  if (!caption.empty() && caption[0] == '_') return Appended(field, ' ');
  if (caption.size() != 1) return field;
  return Appended(field, caption[0]);
}

std::string TypeCharacter(const std::string& field, char c) {
  // A '_' would vanish as padding, so it becomes a space.
  if (c == '_') c = ' ';
  if (c == '<') return Deleted(field);
  const bool accepted = std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '*' || c == ',' ||
                        c == '-' || c == '.' || c == '/' || c == ':';
  if (!accepted) return field;
  return Appended(field, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
}

// rank is 0-based: rank 3 gives "Rank 4 in Top 10 !".
std::string NameEntryTitle(int32_t rank) {
  if (rank == 0) return Tr("New HiScore !");
  return TrWith("Rank %s in Top 10 !", {std::to_string(rank + 1)});
}

int64_t NameEntryBlinkMs(int32_t rank) { return rank == 0 ? 50 : 500; }

}  // namespace kirpo
