Ozi,Explorer
WGS 84
Altitude is in Feet
Reserved 3
0,1,0,made 1-2-2026
2
49.1,11.2,1,300
49.5,12.9,0,310
