// What went wrong with the data files: the damaged, unreadable, linked and
// unwritable files are reported on standard error at once and kept for the
// notice on the screen; a damaged game record is copied aside before the
// game overwrites it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// damaged_game_text(reason, kept) is what is said of a damaged game record
// of which the game keeps the first kept half-moves: "aktuagam.tnl is
// damaged (reason); the game keeps the first 3 half-moves".
std::string damaged_game_text(const std::string& reason, int kept);

// shorter_than_a_record_reason(size) is the damage of a data file of size
// bytes, more than none but less than one record.
std::string shorter_than_a_record_reason(uint64_t size);

// keep_damaged_game_record(reason) reports the game record as damaged (on
// standard error and in the notice), with the half-moves the game kept of
// it (those replayed so far: half_move_count - start_half_move_count), and
// keeps a copy of it beside it as aktuagam.tnl.damaged, so that the next
// move does not destroy the only record of the game. Once per load: a
// second fault found in the same record is not reported again.
void keep_damaged_game_record(const std::string& reason);
// keep_damaged_game_bytes(reason, bytes) does so for a record whose bytes
// the channel does not hold (a file shorter than one record).
void keep_damaged_game_bytes(const std::string& reason, const std::string& bytes);

// set_aside_game_of_lost_start(reason, moves) reports a game that started
// from a set-up position which is lost (lastpos.tnl missing, damaged or not
// readable: the reason): its moves cannot be played on any other position.
// The record is kept aside as a damaged game record is when it holds moves.
void set_aside_game_of_lost_start(const std::string& reason, bool moves);

// What the last load found wrong with the game record.
enum class GameRecordFault {
    none,
    cut_short,   // a damaged record: the game kept its first kept half-moves
    start_lost,  // its set-up start position is lost: a new game began
};

// take_game_record_fault(kept) hands over the fault noted since the last
// call (and forgets it), with the half-moves kept.
GameRecordFault take_game_record_fault(int& kept);

// note_damaged_file(name, reason) reports a damaged data file on standard
// error at once and keeps its name until take_damaged_files() hands the
// names kept so far over (and forgets them).
void note_damaged_file(const char* name, const std::string& reason);
std::vector<std::string> take_damaged_files();

// unreadable_text(name, reason) is how a data file that cannot be read is
// described, by the game and by the commands that read the folder.
std::string unreadable_text(const char* name, const std::string& reason);

// damaged_text(name, reason), linked_text(name) and lost_start_text(reason)
// describe a damaged data file, a link in place of one and a lost start
// position of a set-up game, by the game and by the commands that read the
// folder alike.
std::string damaged_text(const char* name, const std::string& reason);
std::string linked_text(const std::string& name);
std::string lost_start_text(const std::string& reason);

// note_unreadable_file(name, reason) reports a data file that is there but
// cannot be read (on standard error at once) and keeps its name until
// take_unreadable_files() hands it over.
void note_unreadable_file(const char* name, const std::string& reason);
std::vector<std::string> take_unreadable_files();

// note_linked_file(name) reports, once per file, a symbolic link where a
// data file should be: it is not followed, the built-in contents stand in
// for the file and nothing is written to it; storage_notice() names it.
void note_linked_file(const std::string& name);

// note_unwritable_file(name, reason) reports on standard error, once per
// file, that the system refused to write a data file (or to create it); the
// game goes on in memory. open_data_files() has every refused write of the
// record files noted this way. storage_notice(width) is the one-line notice
// for the screen ("Not saved: aktuagam.tnl (No space left on device)"; with
// several files "Not saved: the game and 10 other files (Permission
// denied)", in fewer words when that does not fit the width), "" when
// every file takes its writes.
void note_unwritable_file(const std::string& name, const std::string& reason);
std::string storage_notice(size_t width);

// forget_storage_faults() forgets every damaged, unreadable and unwritable
// file noted so far (tests start each run afresh).
void forget_storage_faults();

// note_damaged_book(reason) reports the opening book as damaged; the game
// is played without it.
void note_damaged_book(const std::string& reason);

// note_mended_settings(what) reports the settings file as damaged, with
// the settings found out of their ranges and set to their defaults.
void note_mended_settings(const std::vector<std::string>& what);
