<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="topdown" tilewidth="32" tileheight="32" tilecount="8" columns="4">
 <image source="topdown.png" width="128" height="64"/>
 <tile id="0" type="floor_stone"/>
 <tile id="1" type="floor_wood"/>
 <tile id="2" type="wall"/>
 <tile id="3" type="crates"/>
 <tile id="4" type="barrels"/>
 <tile id="5" type="hero"/>
 <tile id="6" type="guard"/>
 <tile id="7" type="path_point"/>
</tileset>
