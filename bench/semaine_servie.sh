#!/bin/sh
# The served-week start at log-on as a shell script, the second yardstick of
# tavelo_auto_bench: counts the start in the settings, then ends well when their week is
# today's ISO week or later (the week already had its proposal).
#   semaine_servie.sh SETTINGS [DATE]
reglages=$1
eval "$(sed -n 's/^\(Compteur\|Semaine\)=\([0-9]*\).*/\1=\2/p' "$reglages")"
sed -i "s/^Compteur=[0-9]*/Compteur=$((Compteur + 1))/" "$reglages"
[ "$Semaine" -ge "$(date -d "${2:-now}" +%V)" ]
