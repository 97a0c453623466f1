<!-- The guide ("guide"), opened from the panel's guide button when the guide pack is there:
     under "root", the chapter list (rows list_1 ... list_3) and the chapter panel with its title,
     text, page number and the layouts page_1 ... page_4 (k pictures in pic_1 ... pic_k; a click on
     a picture zooms it into "pic_anim"), the arrows (markers prev, next), the way back to the list
     (marker to_list) and the close button (marker ok). The content comes from the guide pack. -->
<scene>
  <resource name="guide" type="resource_scene">
    <geometry name="dim" model="diary.dim" color="0 0 0 0.6" local="1 0 0  0 1 0  0 0 1  512 384 60"/>
    <geometry name="board" model="diary.book" color="0.14 0.18 0.28 1" local="1 0 0  0 1 0  0 0 1  512 427 50"/>
    <object name="root">
      <object name="chapter_list">
        <text name="heading" model="diary.wide_title" font_id="24" alignment="cc" text_color="1 1 0.7 1"
              text_id="guide\labels\chapters" local="1 0 0  0 1 0  0 0 1  512 640 -10"/>
        <button_text name="list_1" model="diary.list_area" font_id="24" alignment="cc" normal_c="1 1 1 1"
                     selected_c="1 0.85 0.4 1" pushed_c="1 0.7 0.2 1" local="1 0 0  0 1 0  0 0 1  512 540 -10"/>
        <button_text name="list_2" model="diary.list_area" font_id="24" alignment="cc" normal_c="1 1 1 1"
                     selected_c="1 0.85 0.4 1" pushed_c="1 0.7 0.2 1" local="1 0 0  0 1 0  0 0 1  512 480 -10"/>
        <button_text name="list_3" model="diary.list_area" font_id="24" alignment="cc" normal_c="1 1 1 1"
                     selected_c="1 0.85 0.4 1" pushed_c="1 0.7 0.2 1" local="1 0 0  0 1 0  0 0 1  512 420 -10"/>
      </object>
      <object name="chapter">
        <text name="chapter_name" model="diary.wide_title" font_id="24" alignment="cc" text_color="1 1 0.7 1"
              local="1 0 0  0 1 0  0 0 1  512 670 -10"/>
        <object name="page_1">
          <geometry name="pic_1" model="diary.pic_large" collision="diary.pic_large_hit" local="1 0 0  0 1 0  0 0 1  512 450 -10"/>
        </object>
        <object name="page_2">
          <geometry name="pic_1" model="diary.pic_small" collision="diary.pic_small_hit" local="1 0 0  0 1 0  0 0 1  310 450 -10"/>
          <geometry name="pic_2" model="diary.pic_small" collision="diary.pic_small_hit" local="1 0 0  0 1 0  0 0 1  714 450 -10"/>
        </object>
        <object name="page_3">
          <geometry name="pic_1" model="diary.pic_small" collision="diary.pic_small_hit" local="0.75 0 0  0 0.75 0  0 0 1  222 450 -10"/>
          <geometry name="pic_2" model="diary.pic_small" collision="diary.pic_small_hit" local="0.75 0 0  0 0.75 0  0 0 1  512 450 -10"/>
          <geometry name="pic_3" model="diary.pic_small" collision="diary.pic_small_hit" local="0.75 0 0  0 0.75 0  0 0 1  802 450 -10"/>
        </object>
        <object name="page_4">
          <geometry name="pic_1" model="diary.pic_small" collision="diary.pic_small_hit" local="0.55 0 0  0 0.55 0  0 0 1  402 520 -10"/>
          <geometry name="pic_2" model="diary.pic_small" collision="diary.pic_small_hit" local="0.55 0 0  0 0.55 0  0 0 1  622 520 -10"/>
          <geometry name="pic_3" model="diary.pic_small" collision="diary.pic_small_hit" local="0.55 0 0  0 0.55 0  0 0 1  402 380 -10"/>
          <geometry name="pic_4" model="diary.pic_small" collision="diary.pic_small_hit" local="0.55 0 0  0 0.55 0  0 0 1  622 380 -10"/>
        </object>
        <text name="text" model="diary.page_text" font_id="16" alignment="lt" text_color="1 1 1 1"
              local="1 0 0  0 1 0  0 0 1  512 220 -10"/>
        <text name="page_number" model="diary.number_area" font_id="16" alignment="cc" text_color="1 1 0.7 1"
              local="1 0 0  0 1 0  0 0 1  512 120 -10"/>
        <button name="prev_button" marker="prev" model="diary.arrow" local="1 0 0  0 1 0  0 0 1  130 120 -10">
          <text name="label" model="diary.label_area" font_id="24" alignment="cc" text_color="1 1 1 1"
                text_id="diary\labels\previous" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
        </button>
        <button name="next_button" marker="next" model="diary.arrow" local="1 0 0  0 1 0  0 0 1  894 120 -10">
          <text name="label" model="diary.label_area" font_id="24" alignment="cc" text_color="1 1 1 1"
                text_id="diary\labels\next" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
        </button>
      </object>
      <button name="list_button" marker="to_list" model="diary.button" local="1 0 0  0 1 0  0 0 1  210 745 -10">
        <text name="label" model="diary.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
              text_id="guide\labels\to_list" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
      </button>
      <button name="ok_button" marker="ok" model="diary.button" local="1 0 0  0 1 0  0 0 1  890 745 -10">
        <text name="label" model="diary.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
              text_id="guide\labels\close" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
      </button>
    </object>
    <geometry name="pic_anim" model="diary.pic_zoom" motion="diary.zoom_grow" color="1 1 1 0" local="1 0 0  0 1 0  0 0 1  512 400 -200"/>
  </resource>
</scene>
