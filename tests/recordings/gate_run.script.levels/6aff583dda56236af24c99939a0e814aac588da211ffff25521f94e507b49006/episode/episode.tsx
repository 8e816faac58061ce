<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="episode" tilewidth="64" tileheight="64" tilecount="11" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <properties>
   <property name="door" type="bool" value="true"/>
   <property name="jamb" type="int" value="11"/>
  </properties>
  <image width="64" height="64" source="../textures/sliding_door.png"/>
 </tile>
 <tile id="1">
  <image width="64" height="64" source="../textures/door_jamb.png"/>
 </tile>
 <tile id="2">
  <properties>
   <property name="door" type="bool" value="true"/>
   <property name="jamb" type="int" value="11"/>
   <property name="lock" value="gold"/>
  </properties>
  <image width="64" height="64" source="../textures/door_gold.png"/>
 </tile>
 <tile id="3">
  <properties>
   <property name="door" type="bool" value="true"/>
   <property name="jamb" type="int" value="11"/>
   <property name="lock" value="silver"/>
  </properties>
  <image width="64" height="64" source="../textures/door_silver.png"/>
 </tile>
 <tile id="4">
  <image width="64" height="64" source="../textures/key_gold.png"/>
 </tile>
 <tile id="5">
  <image width="64" height="64" source="../textures/key_silver.png"/>
 </tile>
 <tile id="6">
  <properties>
   <property name="exit" type="bool" value="true"/>
  </properties>
  <image width="64" height="64" source="../textures/switch.png"/>
 </tile>
 <tile id="7">
  <image width="64" height="64" source="../textures/exit_sign.png"/>
 </tile>
 <tile id="8">
  <properties>
   <property name="secret" type="bool" value="true"/>
  </properties>
  <image width="64" height="64" source="../textures/cracked_stone.png"/>
 </tile>
 <tile id="9">
  <properties>
   <property name="secret" type="bool" value="true"/>
  </properties>
  <image width="64" height="64" source="../textures/bricks.png"/>
 </tile>
 <tile id="10">
  <properties>
   <property name="axis" value="y"/>
   <property name="door" type="bool" value="true"/>
   <property name="jamb" type="int" value="11"/>
   <property name="open_time" type="float" value="1.5"/>
   <property name="stay_time" type="float" value="6"/>
  </properties>
  <image width="64" height="64" source="../textures/sliding_door.png"/>
 </tile>
</tileset>
