#!/bin/sh
# A batch of Vistrel projects over the machines of nodes.txt with GNU parallel: one shard per
# machine, all writing into a folder that every machine sees at the same path. Each line of
# nodes.txt is an ssh login ("2/user@host": two jobs there). SIGTERM reaches vistrel-cli on
# --termseq; run the same line again with --resume added to redo what did not finish.
#   contrib/vistrel-parallel.sh /shared/out /shared/projects/*.ini
out=$1; shift
parallel --sshloginfile nodes.txt --termseq TERM,30000,KILL,25 vistrel-cli --shard {}/3 --out "$out" "$@" ::: 0 1 2
