# Scid as a peer of the PGN benchmarks: imports a PGN file into a new Scid
# database, or exports a Scid database as PGN, with Scid's own Tcl commands.
# Run by Scid's Tcl interpreter, which needs no display:
#
#   tkscid bench/scid_pgn.tcl import GAMES.pgn DB    (makes DB.si4, .sg4, .sn4)
#   tkscid bench/scid_pgn.tcl export DB OUT.pgn
#
# Prints the number of games and exits 0, or prints the error and exits 1.
proc fail {message} {
  puts stderr $message
  exit 1
}

if {[llength $argv] != 3} { fail "usage: tkscid scid_pgn.tcl import|export FROM TO" }
lassign $argv job from to

if {$job eq "import"} {
  foreach ext {si4 sg4 sn4} { file delete -- "$to.$ext" }
  if {[catch {sc_base create SCID4 [file normalize $to]} base]} { fail "create $to: $base" }
  if {[catch {sc_base import $base $from} result]} { fail "import $from: $result" }
  puts "[lindex $result 0] games imported"
  sc_base close $base
} elseif {$job eq "export"} {
  if {[catch {sc_base open SCID4 [file normalize $from]} base]} { fail "open $from: $base" }
  sc_base switch $base
  # The options of Scid's own PGN export: comments and variations kept, no
  # line breaks added.
  if {[catch {sc_base export filter PGN $to -append 0 -starttext "" -endtext "" \
                  -comments 1 -variations 1 -space 1 -symbols 1 -indentC 0 -indentV 0 \
                  -column 0 -noMarkCodes 0 -convertNullMoves 1} result]} {
    fail "export $from: $result"
  }
  puts "[sc_base numGames $base] games exported"
  sc_base close $base
} else {
  fail "unknown job $job (import or export)"
}
exit 0
