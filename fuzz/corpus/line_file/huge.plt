OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in Feet
Reserved 3
0,3,16777216,made 1-2-2026
2
1e308,-1e308,1,0
90,180,0,0
