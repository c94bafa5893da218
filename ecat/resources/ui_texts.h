#pragma once
namespace ecat::resources {
struct UiTextEntry { int id; const char *russian; const char *english; };
// Entries for ids 0..112 in ascending order, one per id.
extern const UiTextEntry kUiTexts[113];
}
