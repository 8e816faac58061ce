<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="textures" tilewidth="64" tileheight="64" tilecount="9" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="64" height="64" source="textures/bricks.png"/>
 </tile>
 <tile id="1">
  <image width="64" height="64" source="textures/stone.png"/>
 </tile>
 <tile id="2">
  <image width="64" height="64" source="textures/wood.png"/>
 </tile>
 <tile id="3">
  <image width="64" height="64" source="textures/metal.png"/>
 </tile>
 <tile id="4">
  <image width="64" height="64" source="textures/door.png"/>
 </tile>
 <tile id="5">
  <image width="64" height="64" source="textures/floor.png"/>
 </tile>
 <tile id="6">
  <image width="64" height="64" source="textures/coin.png"/>
 </tile>
 <tile id="7">
  <image width="64" height="64" source="textures/bush.png"/>
 </tile>
 <tile id="8">
  <image width="64" height="64" source="textures/ghost.png"/>
 </tile>
</tileset>
